#include "store/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zorvek {

static_assert(sizeof(mode_t) <= sizeof(FileOwnership::mode) &&
              sizeof(uid_t) <= sizeof(FileOwnership::owner) &&
              sizeof(gid_t) <= sizeof(FileOwnership::group));

FileContent read_whole_file(const std::filesystem::path& path) {
  FileContent out;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    out.status = errno == ENOENT ? FileContent::Status::kMissing : FileContent::Status::kFailed;
    return out;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return out;
  }
  // One byte more than its size, to meet the end of the file without another call; more when
  // it grows meanwhile.
  std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
  out.bytes = std::make_unique_for_overwrite<char[]>(capacity);
  for (;;) {
    if (out.size == capacity) {
      auto bigger = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::memcpy(bigger.get(), out.bytes.get(), out.size);
      out.bytes = std::move(bigger);
      capacity *= 2;
    }
    const ssize_t n = ::read(fd, out.bytes.get() + out.size, capacity - out.size);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      out.bytes.reset();
      out.size = 0;
      return out;
    }
    if (n == 0) break;
    out.size += static_cast<std::size_t>(n);
  }
  close(fd);
  out.status = FileContent::Status::kRead;
  out.ownership = FileOwnership{st.st_mode, st.st_uid, st.st_gid};
  return out;
}

bool may_replace(const std::filesystem::path& file, const FileOwnership& ownership) {
  // Renaming over a file the user may not write would work: it is refused all the same.
  return (ownership.mode & S_IWUSR) != 0 &&
         faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace zorvek
