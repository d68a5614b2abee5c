// The activity log: one line per window asked to close and per entry launched during a switch,
// appended to a file of the day.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorvek {

// "zorvek" + yymmdd + ".log".
std::string log_file_name(const std::tm& day);
// "yyyy/mm/dd/ hh:mm:ss", 24-hour clock.
std::string log_time_stamp(const std::tm& time);

class ActivityLog {
 public:
  // Opens the log of the given day for appending, creating it when missing. It lies in folder,
  // or in the current directory when folder is empty. Nothing when it cannot be opened, or when
  // something other than a file is at its name: a symbolic link there is never followed.
  static std::optional<ActivityLog> open(const std::tm& day,
                                         const std::filesystem::path& folder = {});
  ~ActivityLog();
  ActivityLog(ActivityLog&& other) noexcept;
  ActivityLog& operator=(ActivityLog&& other) noexcept;
  ActivityLog(const ActivityLog&) = delete;

  // Lines are CP932 and end in CR LF whatever the platform. False when the line could not be
  // written whole (a full disk); a failed log writes nothing more.
  bool write_close(std::string_view entry, const std::tm& time);
  bool write_launch(std::string_view entry, const std::tm& time);

 private:
  explicit ActivityLog(std::intptr_t file) : file_(file) {}
  bool write_line(std::string_view word, std::string_view entry, const std::tm& time);

  std::intptr_t file_;  // an append_file handle
  bool failed_ = false;
};

}  // namespace zorvek
