#include "platform/win32/win32_shell.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/win32/com_library.h"
#include "platform/win32/wide_text.h"

namespace zorvek {

OpenResult open_result_of(unsigned long error, long long old_code) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    // A name no file can have ("?" in place of a character CP932 cannot hold) names no file.
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
      return OpenResult::not_found;
    case ERROR_NO_ASSOCIATION:
      return OpenResult::no_application;
    default:
      break;
  }
  switch (old_code) {
    case SE_ERR_FNF:
    case SE_ERR_PNF:
      return OpenResult::not_found;
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
      return OpenResult::no_application;
    default:
      return OpenResult::failed;
  }
}

void Win32Shell::prepare_com() {
  if (com_tried_) return;
  com_tried_ = true;
  com_ready_ = win32::com_initialize();
}

Win32Shell::~Win32Shell() {
  if (com_ready_) win32::com_uninitialize();
}

OpenResult Win32Shell::open(const std::string& file, const std::string& directory) {
  prepare_com();
  const std::wstring wide_file = win32::cp932_to_wide(file);
  const std::wstring wide_directory = win32::cp932_to_wide(directory);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // No error box of the system's own: a missing file is told in the program's words, and an
  // unknown type is not asked about ("open with"), as a switch must not stop at a question.
  // NOASYNC: the call is over when it returns, so its error is known here.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = wide_file.c_str();
  info.lpDirectory = wide_directory.empty() ? nullptr : wide_directory.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info) != FALSE) return OpenResult::ok;
  const DWORD error = GetLastError();
  return open_result_of(error, static_cast<long long>(reinterpret_cast<INT_PTR>(info.hInstApp)));
}

}  // namespace zorvek
