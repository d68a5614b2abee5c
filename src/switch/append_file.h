// A file that lines are appended to, each in one write of its own so that several running copies
// appending at once never split each other's lines. The system's side of the activity log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace zorvek::append_file {

// A file descriptor on POSIX, a HANDLE on Windows.
using Handle = std::intptr_t;
constexpr Handle kNone = -1;

// Opens path for appending, creating it when missing. kNone when it cannot be opened, or when
// something other than a file is at its name: a symbolic link there is never followed, and a
// pipe never holds the caller.
Handle open(const std::filesystem::path& path);

// Appends bytes at the end of the file in one write; false when they did not go whole.
bool append(Handle file, std::string_view bytes);

void close(Handle file);

}  // namespace zorvek::append_file
