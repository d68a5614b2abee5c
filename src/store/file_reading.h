// Reading a settings file whole, in one go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace zorvek {

// What a replacement of a file keeps of it: on POSIX its permissions, owner and group; on Windows
// its attributes (the replacement itself keeps its security and streams).
struct FileOwnership {
  std::uint32_t mode = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
};

struct FileContent {
  enum class Status { kRead, kMissing, kFailed };
  Status status = Status::kFailed;
  // When read: size bytes at bytes (not a std::string, which would fill itself with zeros
  // first).
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  // When read: a replacement keeps them.
  FileOwnership ownership;
};

// The whole file at path, following symbolic links. kMissing when there is no file (nor a file
// at the end of a link); kFailed when it cannot be read or is not a regular file: a pipe or a
// device under that name must not block or flood the program.
// A file another program holds open so that it may not be shared reads as kFailed.
FileContent read_whole_file(const std::filesystem::path& path);

// Whether this user may replace the file just read with that ownership: false when the user may
// not write it, or made it read-only (refused even to an administrator or root, who could).
bool may_replace(const std::filesystem::path& file, const FileOwnership& ownership);

}  // namespace zorvek
