#include "switch/activity_log.h"

#include <array>
#include <utility>

#include "platform/codec.h"
#include "switch/append_file.h"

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
  const append_file::Handle file = append_file::open(folder / log_file_name(day));
  if (file == append_file::kNone) return std::nullopt;
  return ActivityLog(file);
}

ActivityLog::~ActivityLog() {
  if (file_ != append_file::kNone) append_file::close(file_);
}

ActivityLog::ActivityLog(ActivityLog&& other) noexcept
    : file_(std::exchange(other.file_, append_file::kNone)), failed_(other.failed_) {}

ActivityLog& ActivityLog::operator=(ActivityLog&& other) noexcept {
  if (this != &other) {
    if (file_ != append_file::kNone) append_file::close(file_);
    file_ = std::exchange(other.file_, append_file::kNone);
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
  failed_ = !append_file::append(file_, line);
  return !failed_;
}

}  // namespace zorvek
