// zorvek.exe is a window program: Windows gives it no console of its own. Output that a script
// captures (a file or a pipe as standard output) is written there; otherwise it goes to the
// console of the program that started Zorvek (cmd, PowerShell), when there is one.
#include "platform/console_text.h"

#include <windows.h>

#include <string>

#include "platform/codec.h"
#include "platform/win32/code_points.h"
#include "platform/win32/wide_text.h"

namespace zorvek::console {

namespace {

constexpr UINT kCp932 = 932;

// The console of the parent process, attached once; its output handle, or nothing.
HANDLE parent_console() {
  static const HANDLE console = [] {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return INVALID_HANDLE_VALUE;
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  }();
  return console;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != FALSE;
}

// Bytes for a file or a pipe: in the code page of the console the caller runs in (what cmd and
// PowerShell decode captured output with), else in the system's ANSI code page.
std::string captured_bytes(std::string_view cp932) {
  parent_console();
  UINT code_page = GetConsoleOutputCP();
  if (code_page == 0) code_page = GetACP();
  std::string bytes;
  if (code_page == kCp932) {
    bytes.assign(cp932);
  } else if (code_page == CP_UTF8) {
    bytes = codec::to_utf8(cp932);
  } else {
    win32::encode_wide(win32::cp932_to_wide(cp932), code_page, bytes);
  }
  return bytes + "\r\n";
}

}  // namespace

void write_line(Stream to, std::string_view cp932) {
  HANDLE handle = GetStdHandle(to == Stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  const DWORD type =
      handle != nullptr && handle != INVALID_HANDLE_VALUE ? GetFileType(handle) : FILE_TYPE_UNKNOWN;
  DWORD written = 0;
  if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE ||
      (type == FILE_TYPE_CHAR && !is_console(handle))) {
    const std::string bytes = captured_bytes(cp932);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return;
  }
  if (type != FILE_TYPE_CHAR) handle = parent_console();
  if (handle == INVALID_HANDLE_VALUE) return;
  // Wide characters reach a console whatever its code page.
  const std::wstring text = win32::cp932_to_wide(cp932) + L"\r\n";
  WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace zorvek::console
