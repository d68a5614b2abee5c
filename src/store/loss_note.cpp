#include "store/loss_note.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "store/settings_location.h"

namespace zorvek {

namespace {

// The room is blanks: a note never written, or from a run that ended well, says nothing.
constexpr char kBlank = ' ';

bool write_at_start(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return fsync(fd) == 0;
}

}  // namespace

LossNote::LossNote(const std::filesystem::path& path) {
  if (!make_private_folder(path.parent_path()).empty()) return;
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;
  std::string text(kRoom, kBlank);
  const ssize_t n = pread(fd_, text.data(), text.size(), 0);
  if (n > 0) {
    text.resize(static_cast<std::size_t>(n));
    const auto end = text.find_last_not_of(kBlank);
    earlier_ = end == std::string::npos ? std::string() : text.substr(0, end + 1);
  }
  // Room for a note of this run.
  if (!write_at_start(fd_, std::string(kRoom, kBlank))) {
    close(fd_);
    fd_ = -1;
  }
}

LossNote::~LossNote() {
  if (fd_ >= 0) close(fd_);
}

bool LossNote::write(const std::string& text) noexcept {
  if (fd_ < 0) return false;
  try {
    std::string bytes = text.substr(0, kRoom);
    // A note shorter than the one before it leaves no tail of it.
    bytes.resize(kRoom, kBlank);
    return write_at_start(fd_, bytes);
  } catch (...) {
    return false;
  }
}

std::filesystem::path loss_note_path(const std::filesystem::path& joutai_ini) {
  return state_folder() / ("joutai_lost-" + settings_key(joutai_ini) + ".txt");
}

}  // namespace zorvek
