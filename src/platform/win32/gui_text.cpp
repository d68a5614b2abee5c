/*
 * Reads a window's text into a wide string sized by its reported length.
 */
#include "platform/win32/gui_text.h"

namespace zorvek {

std::wstring window_text(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  // Cut to the count actually copied.
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace zorvek
