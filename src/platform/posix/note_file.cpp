/*
 * Opens a note file as a descriptor, creating it private to the user and refusing a symbolic link,
 * then reads or rewrites its start by offset; close releases it.
 */
#include "store/note_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zorvek::note_file {

Handle open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  return fd < 0 ? kNone : fd;
}

// One pread from offset 0, retried only on EINTR; failure gives an empty string, a short read a
// shorter one.
std::string read_start(Handle file, std::size_t size) {
  std::string bytes(size, '\0');
  ssize_t n;
  do {
    n = pread(static_cast<int>(file), bytes.data(), bytes.size(), 0);
  } while (n < 0 && errno == EINTR);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

bool write_start(Handle file, const std::string& bytes) {
  const int fd = static_cast<int>(file);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return fsync(fd) == 0;
}

void close(Handle file) {
  ::close(static_cast<int>(file));
}

}  // namespace zorvek::note_file
