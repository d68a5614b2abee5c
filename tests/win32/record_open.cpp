// The application a test registers for a file type: appends its working folder and its
// arguments, one a line (UTF-8), to the file named by ZORVEK_RECORD_OPEN, then ends.
#include <windows.h>

#include <string>

#include "platform/win32/wide_text.h"

int wmain(int argc, wchar_t** argv) {
  wchar_t record[MAX_PATH];
  if (GetEnvironmentVariableW(L"ZORVEK_RECORD_OPEN", record, MAX_PATH) == 0) return 2;
  wchar_t folder[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, folder);
  std::string lines = zorvek::win32::wide_to_utf8(folder) + "\n";
  for (int i = 1; i < argc; ++i) lines += zorvek::win32::wide_to_utf8(argv[i]) + "\n";
  HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
