#include "switch/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zorvek::append_file {

Handle open(const std::filesystem::path& path) {
  // O_APPEND: each write goes to the end of the file as it is then. O_NONBLOCK: a pipe at that
  // name must not hold the caller; it is refused below.
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return kNone;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kNone;
  }
  return fd;
}

bool append(Handle file, std::string_view bytes) {
  ssize_t written;
  do {
    written = ::write(static_cast<int>(file), bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  return written == static_cast<ssize_t>(bytes.size());
}

void close(Handle file) {
  ::close(static_cast<int>(file));
}

}  // namespace zorvek::append_file
