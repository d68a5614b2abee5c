// A small file kept open for the run and rewritten in place from its start, each write flushed to
// the disk: writing it needs no new space and no new descriptor. The system's side of the loss
// note.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace zorvek::note_file {

// A file descriptor on POSIX, a HANDLE on Windows.
using Handle = std::intptr_t;
constexpr Handle kNone = -1;

// Opens path for reading and writing, creating it private to the user when missing. kNone when it
// cannot be opened, or when a symbolic link is at its name (never followed).
Handle open(const std::filesystem::path& path);

// Up to size bytes from the start of the file; fewer when it is shorter, none on a failure.
std::string read_start(Handle file, std::size_t size);

// Writes bytes over the start of the file and flushes the file to the disk; false when they did
// not go whole or did not reach the disk.
bool write_start(Handle file, const std::string& bytes);

void close(Handle file);

}  // namespace zorvek::note_file
