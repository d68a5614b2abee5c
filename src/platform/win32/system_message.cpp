/*
 * Turns a Windows error code into the system's text for it, trimmed, then passed through
 * wide_to_cp932.
 */
#include "platform/win32/system_message.h"

#include "platform/win32/wide_text.h"

namespace zorvek::win32 {

std::string system_message(DWORD error) {
  wchar_t* text = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  // With no system text, the code's decimal number stands in.
  std::wstring message = text != nullptr ? text : std::to_wstring(error);
  LocalFree(text);
  // Drops the trailing line break, spaces and full stop.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  return wide_to_cp932(message);
}

}  // namespace zorvek::win32
