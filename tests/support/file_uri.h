// The file:// URI of a path, as drag sources put it in text/uri-list, for the drop tools.
#pragma once

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

// The absolute path's bytes (UTF-8), everything but unreserved characters and the slashes
// percent-encoded.
inline std::string file_uri(const std::string& path) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char c : std::filesystem::absolute(path).string()) {
    if (std::isalnum(c) || std::strchr("-._~/", c) != nullptr) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kDigits[c >> 4];
      uri += kDigits[c & 15];
    }
  }
  return uri;
}
