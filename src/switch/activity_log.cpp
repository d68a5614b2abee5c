#include "switch/activity_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/codec.h"

namespace zorvek {

namespace {

std::string format(const char* pattern, const std::tm& time) {
  std::array<char, 64> buffer{};
  const std::size_t length = std::strftime(buffer.data(), buffer.size(), pattern, &time);
  return std::string(buffer.data(), length);
}

}  // namespace

std::string log_file_name(const std::tm& day) {
  return format("zorvek%y%m%d.log", day);
}

std::string log_time_stamp(const std::tm& time) {
  return format("%Y/%m/%d/ %H:%M:%S", time);
}

std::optional<ActivityLog> ActivityLog::open(const std::tm& day,
                                             const std::filesystem::path& folder) {
  const std::string path = (folder / log_file_name(day)).string();
  // O_APPEND: several running copies may append to the same file, and each line goes to its end
  // in one write of its own. O_NONBLOCK: a pipe at that name must not hold the switch; it is
  // refused below.
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return ActivityLog(fd);
}

ActivityLog::~ActivityLog() {
  if (fd_ >= 0) ::close(fd_);
}

ActivityLog::ActivityLog(ActivityLog&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), failed_(other.failed_) {}

ActivityLog& ActivityLog::operator=(ActivityLog&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    failed_ = other.failed_;
  }
  return *this;
}

bool ActivityLog::write_close(std::string_view entry, const std::tm& time) {
  static const std::string word = jp("終了[");
  return write_line(word, entry, time);
}

bool ActivityLog::write_launch(std::string_view entry, const std::tm& time) {
  static const std::string word = jp("起動[");
  return write_line(word, entry, time);
}

bool ActivityLog::write_line(std::string_view word, std::string_view entry, const std::tm& time) {
  // After a short write the file ends in part of a line: nothing more goes after it.
  if (failed_) return false;
  std::string line;
  line.reserve(word.size() + 24 + entry.size());
  line.append(word).append(log_time_stamp(time)).append("] ").append(entry).append("\r\n");
  // One call for the whole line, so that copies writing at once never split each other's lines;
  // what it cannot put whole is a failure.
  ssize_t written;
  do {
    written = ::write(fd_, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  failed_ = written != static_cast<ssize_t>(line.size());
  return !failed_;
}

}  // namespace zorvek
