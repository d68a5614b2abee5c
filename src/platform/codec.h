// Conversion between the CP932 text used inside Zorvek and the UTF-8 of the system at its edges
// (window titles, file names, the GUI's strings).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorvek::codec {

// UTF-8 to CP932; a character CP932 cannot hold (and any invalid UTF-8 byte) becomes "?", as the
// Windows ANSI functions do.
std::string to_cp932(std::string_view utf8);

// UTF-8 to CP932, or nothing when some character cannot be held.
std::optional<std::string> to_cp932_exact(std::string_view utf8);

// CP932 to UTF-8; a byte sequence that is not CP932 becomes U+FFFD.
std::string to_utf8(std::string_view cp932);

// The character encoding of the user's locale (LC_ALL, LC_CTYPE, LANG), in which command-line
// arguments come and terminal output goes. The C locale's ASCII counts as UTF-8, as it does for
// the rest of the desktop.
std::string locale_encoding();

// Text in encoding to CP932, or nothing when it is not valid there or CP932 cannot hold some
// character.
std::optional<std::string> to_cp932_exact(std::string_view text, const std::string& encoding);

// Whether text is valid in encoding (every byte part of a character there).
bool valid_text(std::string_view text, const std::string& encoding);

// CP932 to encoding; a character that encoding cannot hold becomes "?".
std::string from_cp932(std::string_view cp932, const std::string& encoding);

}  // namespace zorvek::codec

namespace zorvek {

// A path as CP932 text, for messages: its UTF-8 (on POSIX its bytes) converted.
inline std::string path_to_cp932(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return codec::to_cp932(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

// The same, or nothing when some character of the path cannot be held.
inline std::optional<std::string> path_to_cp932_exact(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return codec::to_cp932_exact(
      std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

// Shorthand for the program's own Japanese texts, written in UTF-8 in the sources.
inline std::string jp(std::string_view utf8) {
  return codec::to_cp932(utf8);
}

}  // namespace zorvek
