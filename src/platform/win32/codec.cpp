// The codec on Windows, over the system's code page 932 tables, one character at a time.
#include "platform/codec.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/win32/code_points.h"
#include "text/cp932.h"

namespace zorvek::codec {

namespace {

constexpr UINT kCp932 = 932;

// The code page of an encoding name as locale_encoding gives them ("UTF-8", "CP932", "CP1252"),
// or 0 when it names none.
UINT code_page(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (name == "UTF-8" || name == "UTF8") return CP_UTF8;
  if (name == "SHIFT_JIS" || name == "SJIS" || name == "WINDOWS-31J") return kCp932;
  if (name == "EUC-JP") return 20932;
  if (name == "ISO-8859-1" || name == "LATIN1") return 28591;
  UINT number = 0;
  if (name.starts_with("CP") &&
      std::from_chars(name.data() + 2, name.data() + name.size(), number).ec == std::errc()) {
    return number;
  }
  return 0;
}

// Calls f with each code point of the CP932 text; a sequence that is not CP932 is U+FFFD.
template <typename F>
void for_each_cp932_code_point(std::string_view cp932, F f) {
  std::wstring units;
  for (std::size_t i = 0; i < cp932.size();) {
    const std::size_t length = cp932::char_length(cp932, i);
    units.clear();
    win32::decode_code_page_char(kCp932, cp932.substr(i, length), units);
    win32::for_each_utf16_code_point(units, f);
    i += length;
  }
}

bool utf8_to_cp932(std::string_view utf8, std::string& out) {
  bool exact = true;
  win32::for_each_utf8_code_point(utf8, [&](char32_t c) {
    if (!win32::encode_code_point(c, kCp932, out)) exact = false;
  });
  return exact;
}

}  // namespace

std::string to_cp932(std::string_view utf8) {
  std::string out;
  utf8_to_cp932(utf8, out);
  return out;
}

std::optional<std::string> to_cp932_exact(std::string_view utf8) {
  std::string out;
  if (!utf8_to_cp932(utf8, out)) return std::nullopt;
  return out;
}

std::string to_utf8(std::string_view cp932) {
  std::string out;
  for_each_cp932_code_point(cp932, [&](char32_t c) { win32::append_utf8(c, out); });
  return out;
}

std::string locale_encoding() {
  const UINT ansi = GetACP();
  return ansi == CP_UTF8 ? "UTF-8" : "CP" + std::to_string(ansi);
}

std::optional<std::string> to_cp932_exact(std::string_view text, const std::string& encoding) {
  const UINT from = code_page(encoding);
  if (from == 0) return std::nullopt;
  if (from == CP_UTF8) {
    if (std::string out; utf8_to_cp932(text, out)) return out;
    return std::nullopt;
  }
  if (text.empty()) return std::string();
  const int n = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(),
                                    static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      wide.data(), n);
  std::string out;
  if (!win32::encode_wide(wide, kCp932, out)) return std::nullopt;
  return out;
}

bool valid_text(std::string_view text, const std::string& encoding) {
  const UINT from = code_page(encoding);
  if (from == 0) return false;
  if (text.empty()) return true;
  if (from == CP_UTF8) {
    // Valid UTF-8 comes back as it was; a broken sequence comes back as U+FFFD.
    std::string again;
    win32::for_each_utf8_code_point(text, [&](char32_t c) { win32::append_utf8(c, again); });
    return again == text;
  }
  if (MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                          nullptr, 0) > 0) {
    return true;
  }
  // Some code pages take no such check: whatever they decode counts as text.
  return GetLastError() == ERROR_INVALID_FLAGS &&
         MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0) > 0;
}

std::string from_cp932(std::string_view cp932, const std::string& encoding) {
  UINT to = code_page(encoding);
  if (to == 0) to = CP_UTF8;
  std::string out;
  for_each_cp932_code_point(cp932, [&](char32_t c) {
    if (c == win32::kReplacement) {
      out += '?';
    } else {
      win32::encode_code_point(c, to, out);
    }
  });
  return out;
}

}  // namespace zorvek::codec
