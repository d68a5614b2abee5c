// Reading a settings file whole, in one go.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

namespace zorvek {

// A file's permissions, owner and group.
struct FileOwnership {
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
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
FileContent read_whole_file(const std::string& path);

}  // namespace zorvek
