// CP932 and UTF-8 text to and from the UTF-16 of the Win32 controls.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace zorvek {

std::wstring to_wide(std::string_view cp932);
// "?" for characters CP932 cannot hold.
std::string from_wide(std::wstring_view text);

std::wstring wide_from_utf8(std::string_view utf8);
std::string utf8_from_wide(std::wstring_view text);

// The program's own Japanese texts, written in UTF-8 in the sources.
inline std::wstring wjp(std::string_view utf8) {
  return wide_from_utf8(utf8);
}

// A window's text.
std::wstring window_text(HWND window);

}  // namespace zorvek
