// Where the running program lies.
#pragma once

#include <filesystem>

namespace zorvek {

// The program's own full path, as the system names it; empty when the system does not tell.
std::filesystem::path own_executable();

}  // namespace zorvek
