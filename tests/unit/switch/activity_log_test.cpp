/*
 * Checks the daily activity log. The file is named from the date, each line is stamped with the
 * time and marked as a close or a launch, and lines are appended in CP932 with CRLF endings.
 * ActivityLog::open gives a log only for a regular file at the day's name, or one it can create
 * there. write_close and write_launch report whether the whole line reached the file.
 */
#include "switch/activity_log.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <cstdlib>

#include "platform/fake/fake_clock.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using testing::read_file;
using testing::TempDir;

// The markers are kept as raw bytes so that the expected file content can be compared byte for
// byte.
const std::string kClose = "\x8f\x49\x97\xb9[";   // 終了[
const std::string kLaunch = "\x8b\x4e\x93\xae[";  // 起動[

// The file name carries a two-digit year, month and day. The stamp has a four-digit year and a
// slash after the day.
TEST(ActivityLog, NamesAndStampsAreZeroPaddedWithASlashAfterTheDay) {
  struct Case {
    std::tm time;
    std::string file, stamp;
  };
  const std::vector<Case> cases = {
      {make_tm(2001, 5, 12, 9, 3, 7), "zorvek010512.log", "2001/05/12/ 09:03:07"},
      {make_tm(2024, 12, 31, 23, 59, 59), "zorvek241231.log", "2024/12/31/ 23:59:59"},
      {make_tm(2000, 1, 1, 0, 0, 0), "zorvek000101.log", "2000/01/01/ 00:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(log_file_name(c.time), c.file);
    EXPECT_EQ(log_time_stamp(c.time), c.stamp);
  }
}

TEST(ActivityLog, AppendsCp932LinesEndingInCrLf) {
  TempDir dir;
  const std::tm day = make_tm(2001, 5, 12, 9, 3, 7);
  const std::string so = "\x83\x5C";  // ソ, whose second byte is a backslash
  // The earlier line must survive, so open appends rather than truncates.
  testing::write_file(dir / "zorvek010512.log", "earlier\r\n");
  {
    auto log = ActivityLog::open(day, dir.path());
    ASSERT_TRUE(log);
    log->write_close("Notepad " + so, day);
    // Each line is stamped with the time passed to it, not with the day the log was opened for.
    log->write_launch("/usr/bin/x y", make_tm(2001, 5, 12, 18, 0, 59));
  }
  EXPECT_EQ(read_file(dir / "zorvek010512.log"),
            "earlier\r\n" + kClose + "2001/05/12/ 09:03:07] Notepad " + so + "\r\n" + kLaunch +
                "2001/05/12/ 18:00:59] /usr/bin/x y\r\n");
}

TEST(ActivityLog, OpeningFailsWhereNoFileCanBeMade) {
  TempDir dir;
  const std::tm day = make_tm(2001, 5, 12, 9, 3, 7);
  // A folder at the day's name, or a folder that is missing, makes open return an empty result.
  std::filesystem::create_directory(dir / "zorvek010512.log");
  EXPECT_FALSE(ActivityLog::open(day, dir.path()));
  EXPECT_FALSE(ActivityLog::open(day, dir / "missing"));
}

TEST(ActivityLog, NeverFollowsALinkOrOpensAnythingButAFileAtTheDaysName) {
  TempDir dir;
  const std::tm day = make_tm(2001, 5, 12, 9, 3, 7);
  testing::write_file(dir / "other.txt", "keep\r\n");
  // make_file_link reports false where links cannot be made, and the test is then skipped rather
  // than failed.
  if (!testing::make_file_link(dir / "other.txt", dir / "zorvek010512.log")) {
    GTEST_SKIP() << "no symbolic links on this system";
  }
  EXPECT_FALSE(ActivityLog::open(day, dir.path()));
  // A dangling link is refused too. Following it would create missing.txt, which the last check
  // rules out.
  ASSERT_TRUE(testing::make_file_link(dir / "missing.txt", dir / "zorvek010513.log"));
  EXPECT_FALSE(ActivityLog::open(make_tm(2001, 5, 13, 0, 0, 0), dir.path()));
#ifndef _WIN32
  // A pipe would block the switch until someone read it. (Windows keeps pipes out of folders.)
  ASSERT_EQ(mkfifo((dir / "zorvek010514.log").c_str(), 0600), 0);
  EXPECT_FALSE(ActivityLog::open(make_tm(2001, 5, 14, 0, 0, 0), dir.path()));
#endif

  EXPECT_EQ(read_file(dir / "other.txt"), "keep\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.txt"));
}

// A file size limit stands in for a full disk; Windows has none to set.
#ifndef _WIN32
TEST(ActivityLog, ALineThatCannotBeWrittenWholeIsReported) {
  TempDir dir;
  const std::tm day = make_tm(2001, 5, 12, 9, 3, 7);
  testing::write_file(dir / "zorvek010512.log", "earlier\r\n");
  auto log = ActivityLog::open(day, dir.path());
  ASSERT_TRUE(log);
  EXPECT_TRUE(log->write_close("a", day));
  // A file size limit stops the write short, as a full disk does.
  const auto child = [&] {
    // Ignoring SIGXFSZ makes a write past the limit fail instead of killing the child.
    signal(SIGXFSZ, SIG_IGN);
    // The launch line for /x takes 31 bytes (a 5-byte marker, a 20-byte stamp, "] ", 2 bytes of
    // text and CRLF) and fits in the 40 bytes of room. What is left cannot hold the 100-byte line,
    // nor another 31-byte one.
    const rlim_t room = std::filesystem::file_size(dir / "zorvek010512.log") + 40;
    const rlimit limit{room, room};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
    const bool first = log->write_launch("/x", day);
    const bool second = log->write_launch(std::string(100, 'y'), day);
    const bool third = log->write_launch("/z", day);
    std::_Exit(first && !second && !third ? 0 : 3);
  };
  // Runs in a child process because the hard file size limit, once lowered, cannot be raised again
  // without privilege.
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace zorvek
