#include "store/durable_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "store/replace_leftovers.h"

namespace zorvek {

namespace {

namespace fs = std::filesystem;

// Writes the pieces in order, straight from where they lie: no copy of the whole file is made.
// False on a failure or a short write that cannot go on (a full disk).
bool write_all(int fd, const std::vector<std::string_view>& runs) {
  std::size_t next = 0;    // first run not written whole
  std::size_t offset = 0;  // bytes of it already written
  while (next < runs.size()) {
    iovec iov[IOV_MAX < 256 ? IOV_MAX : 256];
    int count = 0;
    for (std::size_t i = next; i < runs.size() && count < static_cast<int>(std::size(iov));
         ++i, ++count) {
      const std::size_t skip = i == next ? offset : 0;
      iov[count].iov_base = const_cast<char*>(runs[i].data() + skip);
      iov[count].iov_len = runs[i].size() - skip;
    }
    const ssize_t n = ::writev(fd, iov, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    offset += static_cast<std::size_t>(n);
    while (next < runs.size() && offset >= runs[next].size()) offset -= runs[next++].size();
  }
  return true;
}

// A new temporary file beside file, with a name no other writer uses and the given permissions
// from the start. -1 when none can be made.
int create_temp(const fs::path& file, std::string& temp, mode_t mode) {
  for (int n = 0; n < 100; ++n) {
    temp = temp_name(file, static_cast<unsigned long>(getpid()), n).string();
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool flush_folder(const fs::path& file) {
  const std::string folder = file.parent_path().string();
  const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  // Some file systems cannot flush a folder (EINVAL): their rename lasts without it.
  const bool flushed = fsync(dir) == 0 || errno == EINVAL;
  close(dir);
  return flushed;
}

}  // namespace

ReplaceTarget resolve_replace_target(const fs::path& path) {
  ReplaceTarget target;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    // A missing file is made by the write; anything else fails there with the usual error.
    target.kind = ReplaceTarget::Kind::kFile;
    target.file = path;
    return target;
  }
  if (char* real = realpath(path.c_str(), nullptr)) {
    target.kind = ReplaceTarget::Kind::kFile;
    target.file = real;
    std::free(real);
    return target;
  }
  if (errno != ENOENT) return target;
  std::error_code error;
  const fs::path leads_to = fs::read_symlink(path, error);
  if (error) return target;
  target.kind = ReplaceTarget::Kind::kDanglingLink;
  target.link_target = (path.parent_path() / leads_to).lexically_normal();
  return target;
}

FileLock::FileLock(const fs::path& file) : path_(file.string() + ".lock") {
  int fd = -1;
  for (;;) {
    fd = open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return;
    int locked;
    do {
      locked = flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) break;
    // A writer that removed the lock file did so holding it: the lock taken meanwhile is on a
    // file no longer there, and another writer may already hold a new one.
    struct stat held {};
    struct stat named {};
    if (fstat(fd, &held) != 0) break;
    if (lstat(path_.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
      handle_ = fd;
      return;
    }
    close(fd);
  }
  close(fd);
}

FileLock::~FileLock() {
  if (handle_ != kNone) close(static_cast<int>(handle_));
}

void FileLock::remove() {
  if (handle_ != kNone) unlink(path_.c_str());
}

bool remove_file(const fs::path& file) {
  remove_leftovers(file);
  if (unlink(file.c_str()) != 0 && errno != ENOENT) return false;
  // Should the removal not last, the next start finds the file as it was before.
  flush_folder(file);
  return true;
}

ReplaceResult replace_file(const fs::path& file, const std::vector<std::string_view>& bytes,
                           const std::optional<FileOwnership>& keep, NewFile new_file) {
  remove_leftovers(file);
  std::string temp;
  // A file replaced is private to its owner until it has its own permissions back, so that no
  // one else may read it meanwhile, whatever the umask; a new one has the usual permissions
  // unless it is to be its owner's only.
  const int fd = create_temp(file, temp, keep || new_file == NewFile::owner_only ? 0600 : 0666);
  if (fd < 0) return ReplaceResult::kFailed;
  bool ok = write_all(fd, bytes);
  if (ok && keep) {
    ok = fchmod(fd, keep->mode & 07777) == 0;
    if (ok && (keep->owner != geteuid() || keep->group != getegid()) &&
        fchown(fd, keep->owner, keep->group) != 0) {
      // Only root may give the file back to its owner; anyone else keeps it as their own, and
      // its group when they belong to it.
      [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), keep->group);
    }
  }
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return ReplaceResult::kFailed;
  }
  return flush_folder(file) ? ReplaceResult::kReplaced : ReplaceResult::kReplacedNotFlushed;
}

}  // namespace zorvek
