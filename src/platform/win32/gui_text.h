// Texts of the Win32 controls: the program's own Japanese texts and a window's text, in UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/win32/wide_text.h"

namespace zorvek {

// The program's own Japanese texts, written in UTF-8 in the sources.
inline std::wstring wjp(std::string_view utf8) {
  return win32::utf8_to_wide(utf8);
}

// A window's text.
std::wstring window_text(HWND window);

}  // namespace zorvek
