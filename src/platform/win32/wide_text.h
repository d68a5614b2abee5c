// The program's CP932 texts as the wide-character (UTF-16) strings of the Win32 functions.
#pragma once

#include <string>
#include <string_view>

namespace zorvek::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

inline std::u16string_view as_utf16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// A byte sequence that is not CP932 becomes U+FFFD, which names no file and no window.
std::wstring wide_from_cp932(std::string_view cp932);

}  // namespace zorvek::win32
