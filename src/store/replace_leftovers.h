// The temporary files a replacement writes beside the file it replaces, "<name>.tmp.<process>.<n>",
// and those that writers killed before their rename left behind.
#pragma once

#include <filesystem>

namespace zorvek {

// The n-th temporary name for file of the given process.
std::filesystem::path temp_name(const std::filesystem::path& file, unsigned long process, int n);

// Removes the temporary files of earlier writers beside file: "<name>.tmp" (an older version's
// fixed name) and "<name>.tmp.*". Only regular files are touched; a folder that may not be
// listed keeps them.
void remove_leftovers(const std::filesystem::path& file);

}  // namespace zorvek
