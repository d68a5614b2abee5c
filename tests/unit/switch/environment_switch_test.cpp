/*
 * Tests switch_in_process, which finds an environment's section in an INI file by name, asks its
 * kill entries' windows to close, launches its entries, writes a dated log in the given folder,
 * and returns a report, or nothing for a name that is no environment. The fixture writes an INI
 * with a system section and two environments, and fills a fake desktop with three windows: one
 * that closes, one that refuses, and one that cannot be asked. Each test calls run and then checks
 * the fakes and the files.
 */
#include "switch/environment_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_prompts.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_window_system.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A switch run to its end without an editor, as the command line does it.
class SwitchInProcess : public ::testing::Test {
 protected:
  SwitchInProcess() {
    // Lines end in CRLF; the system section holds make_log_flg=1, and the first test expects a log
    // file from a run on this file.
    write_file(dir / "joutai.INI",
               "[Zorveksystem]\r\nmake_log_flg=1\r\n"
               "[Home]\r\nkill0=Mail\r\nexe0=/a.txt\r\n"
               "[work]\r\nkill0=Editor\r\nkill1=Deaf\r\nexe0=/b.txt\r\n");
    windows.add(1, "Mail");
    // Window 2 stays open after a request, so its kill ends still_open; window 3 cannot be asked,
    // so it gets no request and ends not_asked.
    windows.add(2, "Editor", /*closes=*/false);
    windows.add(3, "Deaf", /*closes=*/true, /*askable=*/false);
  }

  // The INI is read afresh on each call, so a test that rewrites the file sees the new contents.
  std::optional<SwitchReport> run(std::string_view name) {
    return switch_in_process(IniFile(dir / "joutai.INI"), name, windows, shell, prompts, clock,
                             dir.path());
  }

  TempDir dir;
  FakeWindowSystem windows;
  FakeShell shell;
  FakePrompts prompts;
  // This fixed time gives the log name zorvek010512.log (year 01, month 05, day 12) and the stamps
  // in the expected lines.
  FakeClock clock{2001, 5, 12, 9, 3, 7};
};

TEST_F(SwitchInProcess, ClosesWaitsOnceLaunchesAndLogsAsTheTrayWould) {
  const auto before = std::filesystem::last_write_time(dir / "joutai.INI");
  // Asked for WORK, the switch finds [work] and reports the section's own spelling.
  const std::optional<SwitchReport> report = run("WORK");  // the file's rule for names

  ASSERT_TRUE(report);
  EXPECT_EQ(report->environment, "work");
  // Only window 2 gets a request: Deaf's window 3 cannot be asked, and Mail is not in the work
  // section.
  EXPECT_EQ(windows.close_requests(), std::vector<WindowId>{2});
  EXPECT_TRUE(windows.open(3));
  ASSERT_EQ(report->kills.size(), 2u);
  EXPECT_EQ(report->kills[0].outcome, CloseOutcome::still_open);
  EXPECT_EQ(report->kills[1].outcome, CloseOutcome::not_asked);
  EXPECT_EQ(report->launches, (std::vector<LaunchReport>{{"/b.txt", LaunchOutcome::opened}}));
  // The root on Linux; Windows parts paths at backslashes and drive colons only.
#ifdef _WIN32
  const std::string folder;
#else
  const std::string folder = "/";
#endif
  EXPECT_EQ(shell.calls(), (std::vector<FakeShell::Call>{{"/b.txt", folder}}));
  // All three lines carry 09:03:07 because this fixture's clock does not move; the kill lines come
  // before the launch line.
  EXPECT_EQ(read_file(dir / "zorvek010512.log"),
            jp("終了[2001/05/12/ 09:03:07] Editor\r\n終了[2001/05/12/ 09:03:07] Deaf\r\n"
               "起動[2001/05/12/ 09:03:07] /b.txt\r\n"));
  // The switch only reads the INI, so the file's modification time is unchanged.
  EXPECT_EQ(std::filesystem::last_write_time(dir / "joutai.INI"), before);
}

TEST_F(SwitchInProcess, AnUnknownNameDoesNothing) {
  // The system section's own name and the empty name are refused, as is a name with no section.
  for (const char* name : {"nowhere", "Zorveksystem", ""}) {
    EXPECT_FALSE(run(name)) << name;
  }
  // The system section written by hand in another spelling is still no environment.
  write_file(dir / "joutai.INI", "[zorveksystem]\r\nmake_log_flg=1\r\nkill0=Mail\r\n");
  EXPECT_FALSE(run("zorveksystem"));
  // Nothing was asked, opened or even listed: a refused name stops before the window system is
  // enumerated.
  EXPECT_TRUE(windows.close_requests().empty());
  EXPECT_TRUE(shell.calls().empty());
  EXPECT_EQ(windows.enumerations(), 0);
}

TEST_F(SwitchInProcess, ALogThatCannotBeOpenedIsReportedAndTheSwitchGoesOn) {
  // A directory where the day's log would go makes the log impossible to open.
  std::filesystem::create_directory(dir / "zorvek010512.log");
  const std::optional<SwitchReport> report = run("Home");
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->log_failed);
  EXPECT_EQ(windows.close_requests(), std::vector<WindowId>{1});
  EXPECT_EQ(shell.calls().size(), 1u);
  // went_as_asked still holds with log_failed set, since every entry went as asked.
  EXPECT_TRUE(report->went_as_asked());
}

}  // namespace
}  // namespace zorvek
