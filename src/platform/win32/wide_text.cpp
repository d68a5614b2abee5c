#include "platform/win32/wide_text.h"

#include <windows.h>

#include "platform/win32/code_points.h"
#include "text/cp932.h"

namespace zorvek::win32 {

namespace {

constexpr UINT kCp932 = 932;

}  // namespace

std::wstring cp932_to_wide(std::string_view cp932) {
  std::wstring out;
  out.reserve(cp932.size());
  for (std::size_t i = 0; i < cp932.size();) {
    const std::size_t length = cp932::char_length(cp932, i);
    decode_code_page_char(kCp932, cp932.substr(i, length), out);
    i += length;
  }
  return out;
}

std::optional<std::string> wide_to_cp932_exact(std::wstring_view wide) {
  std::string out;
  if (!encode_wide(wide, kCp932, out)) return std::nullopt;
  return out;
}

std::string wide_to_cp932(std::wstring_view wide) {
  std::string out;
  encode_wide(wide, kCp932, out);
  return out;
}

std::wstring utf8_to_wide(std::string_view utf8) {
  std::wstring out;
  for_each_utf8_code_point(utf8, [&](char32_t c) { append_utf16(c, out); });
  return out;
}

std::string wide_to_utf8(std::wstring_view wide) {
  std::string out;
  for_each_utf16_code_point(wide, [&](char32_t c) { append_utf8(c, out); });
  return out;
}

}  // namespace zorvek::win32
