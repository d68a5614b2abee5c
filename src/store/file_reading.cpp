#include "store/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zorvek {

FileContent read_whole_file(const std::string& path) {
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
  std::size_t size = 0;
  out.bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  for (;;) {
    if (size == out.bytes.size()) out.bytes.resize(out.bytes.size() * 2);
    const ssize_t n = ::read(fd, out.bytes.data() + size, out.bytes.size() - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      out.bytes.clear();
      return out;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  close(fd);
  out.bytes.resize(size);
  out.status = FileContent::Status::kRead;
  out.mode = st.st_mode;
  out.owner = st.st_uid;
  out.group = st.st_gid;
  return out;
}

}  // namespace zorvek
