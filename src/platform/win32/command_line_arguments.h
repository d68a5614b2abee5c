// The arguments zorvek.exe was started with, as the command-line parser takes them.
#pragma once

#include <string>
#include <vector>

namespace zorvek::win32 {

// The arguments after the program's name, split by the system's rules (CommandLineToArgvW) and in
// UTF-8, so that a name no code page holds reaches the parser whole.
std::vector<std::string> command_line_arguments();

}  // namespace zorvek::win32
