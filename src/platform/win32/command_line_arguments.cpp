/*
 * Splits the wide command line by the system's rules, skips the program's name and returns the
 * rest in UTF-8; a failed split gives none.
 */
#include "platform/win32/command_line_arguments.h"

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace zorvek::win32 {

std::vector<std::string> command_line_arguments() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> utf8;
  for (int i = 1; arguments != nullptr && i < count; ++i) {
    utf8.push_back(wide_to_utf8(arguments[i]));
  }
  LocalFree(arguments);
  return utf8;
}

}  // namespace zorvek::win32
