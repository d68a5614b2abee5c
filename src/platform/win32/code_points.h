// Code point by code point conversion for the Win32 codec: the system's converters see one
// character at a time, so that a character a code page cannot hold is always one "?" (Wine and
// Windows turn a character outside the BMP into two when given whole texts).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace zorvek::win32 {

constexpr char32_t kReplacement = U'\uFFFD';

// Calls f with each code point of utf8; each invalid sequence (cut short, overlong, a surrogate,
// beyond U+10FFFF, a stray byte) is one U+FFFD.
template <typename F>
void for_each_utf8_code_point(std::string_view utf8, F f) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      f(static_cast<char32_t>(lead));
      ++i;
      continue;
    }
    const std::size_t length = lead < 0xC2   ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    char32_t c = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    std::size_t k = 1;
    for (; k < length && i + k < utf8.size(); ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) break;
      c = (c << 6) | (next & 0x3F);
    }
    const bool valid = length != 0 && k == length &&
                       !(length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) &&
                       !(length == 4 && (c < 0x10000 || c > 0x10FFFF));
    f(valid ? c : kReplacement);
    i += k;
  }
}

// Calls f with each code point of wide; a lone surrogate is U+FFFD.
template <typename F>
void for_each_utf16_code_point(std::wstring_view wide, F f) {
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char32_t unit = wide[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      f(0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(wide[i + 1]) - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      f(kReplacement);
    } else {
      f(unit);
    }
  }
}

inline void append_utf16(char32_t c, std::wstring& out) {
  if (c < 0x10000) {
    out += static_cast<wchar_t>(c);
    return;
  }
  c -= 0x10000;
  out += static_cast<wchar_t>(0xD800 + (c >> 10));
  out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
}

inline void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Appends c in code page; when the code page cannot hold it, appends "?" and returns false.
inline bool encode_code_point(char32_t c, UINT code_page, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return true;
  }
  if (code_page == CP_UTF8) {
    append_utf8(c, out);
    return c != kReplacement;
  }
  std::wstring units;
  append_utf16(c, units);
  char buffer[8];
  BOOL used_default = FALSE;
  const int n = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, units.data(),
                                    static_cast<int>(units.size()), buffer, sizeof buffer, "?",
                                    &used_default);
  if (n <= 0 || used_default || c == kReplacement) {
    out += '?';
    return false;
  }
  out.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// Appends wide in code page, one "?" per character it cannot hold; false when there was one.
inline bool encode_wide(std::wstring_view wide, UINT code_page, std::string& out) {
  bool exact = true;
  for_each_utf16_code_point(wide, [&](char32_t c) {
    if (!encode_code_point(c, code_page, out)) exact = false;
  });
  return exact;
}

// Appends the one character of code page in bytes; U+FFFD when it is not one. False then.
inline bool decode_code_page_char(UINT code_page, std::string_view bytes, std::wstring& out) {
  if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80) {
    out += static_cast<wchar_t>(bytes[0]);
    return true;
  }
  wchar_t units[4];
  const int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                                    static_cast<int>(bytes.size()), units, 4);
  if (n <= 0) {
    out += static_cast<wchar_t>(kReplacement);
    return false;
  }
  out.append(units, static_cast<std::size_t>(n));
  return true;
}

}  // namespace zorvek::win32
