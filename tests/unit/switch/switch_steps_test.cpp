/*
 * Tests the switch steps that SwitchParts bundles. close_and_launch takes the kill and launch
 * lists, asks each window that a kill entry matches to close, waits once, and then opens each
 * launch entry in order. While the log check item is ticked, it writes one line per entry acted on
 * to the day's log file. SwitchRun splits the same work into send_close_requests, a polled wait
 * and launch_all, and returns a SwitchReport. A shared journal records the close requests, waits
 * and opens in the order they happen, and the clock steps one second per read so each log line
 * gets its own time.
 */
#include "switch/switch_steps.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <cstdlib>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fake/fake_check_item.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_list_box.h"
#include "platform/fake/fake_prompts.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_window_system.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using testing::read_file;
using testing::TempDir;

// Byte prefixes that start each kill line and each launch line in the log, so the tests can
// compare raw file contents.
const std::string kClose = "\x8f\x49\x97\xb9[";   // 終了[
const std::string kLaunch = "\x8b\x4e\x93\xae[";  // 起動[

// Windows that stay listed after being asked to close, as a slow program's would: only the asked
// set keeps a second request away from them. They are gone by the time the switch looks.
class SlowWindows : public WindowSystem {
 public:
  // Holds the fixture's journal by reference, so close requests and waits land in the same vector
  // as the shell's opens.
  SlowWindows(std::vector<std::string>& journal, std::vector<TopLevelWindow> windows)
      : journal_(journal), windows_(std::move(windows)) {}
  // Returns the same windows on every call, even those already asked, so a repeated kill entry
  // must skip windows the run has already asked.
  std::vector<TopLevelWindow> top_level_windows() override { return windows_; }
  bool request_close(WindowId id) override {
    journal_.push_back("close " + std::to_string(id));
    return true;
  }
  // Reports every id it is given as gone at once, journalling one wait per call.
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds) override {
    journal_.push_back("wait");
    return ids;
  }

 private:
  std::vector<std::string>& journal_;
  std::vector<TopLevelWindow> windows_;
};

class SwitchSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each clock read moves one second on, which is why consecutive log lines below differ by a
    // second.
    clock.set_step(1);
    // Opens are journalled alongside the closes and waits, so one vector shows the whole order.
    shell.on_open([this](const FakeShell::Call& call) { journal.push_back("open " + call.file); });
  }

  // The date 2001-05-12 from the fixture's clock gives this file name.
  std::string log_text() const { return read_file(dir / "zorvek010512.log"); }
  // Lists what the run left in the temp dir, to check that no file was made or that only one day's
  // file was.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    std::transform(std::filesystem::directory_iterator(dir.path()),
                   std::filesystem::directory_iterator(), std::back_inserter(names),
                   [](const auto& e) { return e.path().filename().string(); });
    return names;
  }

  std::vector<std::string> journal;
  // Windows 1 and 3 both match Notepad; window 2 is Calc.
  SlowWindows windows{journal, {{1, "Notepad - a.txt"}, {2, "Calc"}, {3, "Notepad - b.txt"}}};
  FakeShell shell;
  FakePrompts prompts;
  FakeClock clock{2001, 5, 12, 9, 3, 7};
  FakeCheckItem flg_log_mnu{true};
  FakeListBox kill_lst;
  FakeListBox active_lst;
  TempDir dir;
  SwitchParts parts{kill_lst, active_lst, flg_log_mnu, windows, shell, prompts, clock};
};

TEST_F(SwitchSteps, ClosesAllThenLaunchesAllLoggingEachNonEmptyEntry) {
  // An entry in the system's own path syntax, and its folder.
#ifdef _WIN32
  const std::string entry = "C:\\x\\a b.txt", folder = "C:\\x";
#else
  const std::string entry = "/x/a b.txt", folder = "/x";
#endif
  // Empty lines are skipped without a log line; Nowhere matches no window yet still gets one.
  kill_lst.set_lines({"Notepad", "", "Nowhere", "Calc"});
  active_lst.set_lines({"", entry});
  close_and_launch(parts, dir.path());

  // Every request goes out before the one wait for them, and the launches follow it.
  EXPECT_EQ(journal, (std::vector<std::string>{"close 1", "close 2", "wait", "open " + entry}));
  // The shell gets the entry's parent as its working folder.
  EXPECT_EQ(shell.calls(), (std::vector<FakeShell::Call>{{entry, folder}}));
  // A line per entry acted on, matched or not, each with its own time.
  EXPECT_EQ(log_text(), kClose + "2001/05/12/ 09:03:08] Notepad\r\n" +      //
                            kClose + "2001/05/12/ 09:03:09] Nowhere\r\n" +  //
                            kClose + "2001/05/12/ 09:03:10] Calc\r\n" +     //
                            kLaunch + "2001/05/12/ 09:03:11] " + entry + "\r\n");
  // Logging succeeded, so the check item stays ticked.
  EXPECT_TRUE(flg_log_mnu.checked());
}

TEST_F(SwitchSteps, AnEntryListedTwiceClosesTheNextMatchingWindow) {
  // The first entry asks window 1; the second skips it as already asked and takes window 3; the
  // third finds nothing left.
  kill_lst.set_lines({"Notepad", "Notepad", "Notepad"});
  close_and_launch(parts, dir.path());
  EXPECT_EQ(journal, (std::vector<std::string>{"close 1", "close 3", "wait"}));
  // Still a line for the third, which found no window left to ask.
  EXPECT_EQ(log_text(), kClose + "2001/05/12/ 09:03:08] Notepad\r\n" +      //
                            kClose + "2001/05/12/ 09:03:09] Notepad\r\n" +  //
                            kClose + "2001/05/12/ 09:03:10] Notepad\r\n");
}

TEST_F(SwitchSteps, AMissingFileIsReportedAndTheRestStillLaunchedAndLogged) {
  active_lst.set_lines({"/a.txt", "/gone.txt", "/b/c.txt"});
  shell.set_result("/gone.txt", OpenResult::not_found);
  // /gone.txt is missing and /a.txt fails in some other way; only the missing file prompts, and
  // neither failure stops the later launches.
  shell.set_result("/a.txt", OpenResult::failed);
  close_and_launch(parts, dir.path());

  EXPECT_EQ(journal, (std::vector<std::string>{"open /a.txt", "open /gone.txt", "open /b/c.txt"}));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_TRUE(prompts.shown()[0].text.ends_with("\n/gone.txt"));
  EXPECT_EQ(log_text(), kLaunch + "2001/05/12/ 09:03:08] /a.txt\r\n" +         //
                            kLaunch + "2001/05/12/ 09:03:09] /gone.txt\r\n" +  //
                            kLaunch + "2001/05/12/ 09:03:10] /b/c.txt\r\n");
}

TEST_F(SwitchSteps, WithLoggingOffNoFileIsMade) {
  // Unticked before the run, so no log file is created at all.
  flg_log_mnu.set_checked(false);
  kill_lst.set_lines({"Calc"});
  active_lst.set_lines({"/a.txt"});
  close_and_launch(parts, dir.path());
  EXPECT_EQ(journal, (std::vector<std::string>{"close 2", "wait", "open /a.txt"}));
  EXPECT_TRUE(files().empty());
}

TEST_F(SwitchSteps, ALogThatCannotBeOpenedSwitchesLoggingOffAndTheSwitchGoesOn) {
  // With a directory in the log's place, opening fails: logging is unticked and no prompt is shown
  // for it.
  std::filesystem::create_directory(dir / "zorvek010512.log");
  kill_lst.set_lines({"Calc"});
  active_lst.set_lines({"/a.txt"});
  close_and_launch(parts, dir.path());
  EXPECT_FALSE(flg_log_mnu.checked());
  EXPECT_EQ(journal, (std::vector<std::string>{"close 2", "wait", "open /a.txt"}));
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(SwitchSteps, ALogLinkedElsewhereSwitchesLoggingOffAndIsLeftAlone) {
  testing::write_file(dir / "elsewhere", "x");
  // The day's log name is made a symbolic link to another file; the run unticks logging and leaves
  // the target's contents as they were.
  if (!testing::make_file_link(dir / "elsewhere", dir / "zorvek010512.log")) {
    GTEST_SKIP() << "no symbolic links on this system";
  }
  kill_lst.set_lines({"Calc"});
  close_and_launch(parts, dir.path());
  EXPECT_FALSE(flg_log_mnu.checked());
  EXPECT_EQ(journal, (std::vector<std::string>{"close 2", "wait"}));
  EXPECT_EQ(read_file(dir / "elsewhere"), "x");
}

// A file size limit stands in for a full disk; Windows has none to set.
#ifndef _WIN32
TEST_F(SwitchSteps, ALogThatCannotBeWrittenWholeSwitchesLoggingOffAndTheSwitchGoesOn) {
  kill_lst.set_lines({"Notepad", "Calc"});
  active_lst.set_lines({"/a.txt"});
  // A file size limit stops the second line short, as a full disk does.
  const auto child = [&] {
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
    // process.
    signal(SIGXFSZ, SIG_IGN);
    // The first line (5-byte prefix, 12 + 10 bytes of stamp, 7 for Notepad, 2 for CRLF) is 36
    // bytes and fits; the second adds 33, reaching 69, past the 50-byte limit.
    const rlimit limit{50, 50};
    // Exit code 2 marks a limit that could not be set, so it is not mistaken for a wrong result,
    // which exits with 3.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
    close_and_launch(parts, dir.path());
    // The journal and the check item change only in the child process, so they are checked there
    // and passed back through the exit code.
    const bool went_on =
        journal == std::vector<std::string>{"close 1", "close 2", "wait", "open /a.txt"};
    // std::_Exit runs no destructors, so the child's copy of the fixture does not tear down the
    // temp dir the parent still reads.
    std::_Exit(went_on && !flg_log_mnu.checked() ? 0 : 3);
  };
  // EXPECT_EXIT runs the lambda in a separate process; the parent then reads the log file the
  // child left behind.
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  // The first line only, whole; nothing after the failed one.
  EXPECT_EQ(log_text().substr(0, log_text().find("\r\n") + 2),
            kClose + "2001/05/12/ 09:03:08] Notepad\r\n");
  // No launch line follows the failed write.
  EXPECT_EQ(log_text().find(kLaunch), std::string::npos);
}
#endif

TEST_F(SwitchSteps, OneSwitchWritesToTheFileOfTheDayItBegan) {
  // Two seconds before midnight: with one-second steps the kill lands at 23:59:59 and the launch
  // at 00:00:00 on the 13th, both in the 12th's file.
  FakeClock late{2001, 5, 12, 23, 59, 58};
  late.set_step(1);
  const SwitchParts late_parts{kill_lst, active_lst, flg_log_mnu, windows, shell, prompts, late};
  kill_lst.set_lines({"Calc"});
  active_lst.set_lines({"/a.txt"});
  close_and_launch(late_parts, dir.path());
  EXPECT_EQ(files(), std::vector<std::string>{"zorvek010512.log"});
  EXPECT_EQ(log_text(), kClose + "2001/05/12/ 23:59:59] Calc\r\n" +  //
                            kLaunch + "2001/05/13/ 00:00:00] /a.txt\r\n");
}

TEST_F(SwitchSteps, TheLogLiesInTheCurrentDirectory) {
  // Enters the directory for its lifetime and goes back on destruction, ignoring a failure there
  // so the destructor cannot throw.
  struct Enter {
    explicit Enter(const std::filesystem::path& to) { std::filesystem::current_path(to); }
    ~Enter() {
      std::error_code ignored;
      std::filesystem::current_path(before, ignored);
    }
    // Member initialisers run before the constructor body, so this captures the directory from
    // before the change.
    std::filesystem::path before = std::filesystem::current_path();
  };
  active_lst.set_lines({"/a.txt"});
  {
    const Enter enter(dir.path());
    // Without a folder, the log goes to the current directory, and both runs add to the same file.
    close_and_launch(parts);
    close_and_launch(parts);
  }
  // The second line is two seconds after the first, not one: each run reads the clock once more
  // besides its line.
  EXPECT_EQ(log_text(), kLaunch + "2001/05/12/ 09:03:08] /a.txt\r\n" +  //
                            kLaunch + "2001/05/12/ 09:03:10] /a.txt\r\n");
}

TEST_F(SwitchSteps, TheListsAreTakenWhenTheSwitchStarts) {
  // The user may edit the lists while a missing-file message is up or the switch waits for
  // windows: the switch goes on with what it started with.
  active_lst.set_lines({"/gone.txt", "/b.txt"});
  shell.set_result("/gone.txt", OpenResult::not_found);
  // Each open clears the launch list, as a user's edit would; both entries are still opened from
  // the list the run started with.
  shell.on_open([this](const FakeShell::Call&) { active_lst.clear(); });
  close_and_launch(parts, dir.path());
  EXPECT_EQ(shell.calls().size(), 2u);
}

TEST_F(SwitchSteps, TheReportSaysWhatBecameOfEachEntry) {
  // A full fake desktop in place of SlowWindows, so windows can refuse a request or be impossible
  // to ask.
  FakeWindowSystem desktop;
  desktop.add(1, "Notepad - a.txt");
  desktop.add(2, "Mail", /*closes=*/false);
  desktop.add(3, "Terminal", /*closes=*/true, /*askable=*/false);
  kill_lst.set_lines({"Notepad", "", "Mail", "Terminal", "Calc"});
  active_lst.set_lines({"/a.txt", "/gone.txt", "/locked.txt", "/a.unknown"});
  shell.set_result("/gone.txt", OpenResult::not_found);
  shell.set_result("/locked.txt", OpenResult::failed);
  shell.set_result("/a.unknown", OpenResult::no_application);
  flg_log_mnu.set_checked(true);

  // switch_target pairs the environment name with both lists; the parts passed to SwitchRun carry
  // no lists.
  SwitchRun run({flg_log_mnu, desktop, shell, prompts, clock},
                switch_target("work", kill_lst, active_lst), dir.path());
  run.send_close_requests([&] { return desktop.now(); });
  // wait is polled in 100 ms slices until it reports the wait over.
  while (!run.wait(std::chrono::milliseconds(100))) {
  }
  const SwitchReport report = run.launch_all();

  // The desktop was waited on for kCloseWait in total.
  EXPECT_EQ(desktop.waited(), kCloseWait);
  EXPECT_EQ(report.environment, "work");
  const std::vector<KillReport> kills = {{"Notepad", "Notepad - a.txt", 1, CloseOutcome::closed},
                                         {"Mail", "Mail", 2, CloseOutcome::still_open},
                                         {"Terminal", "Terminal", 3, CloseOutcome::not_asked},
                                         {"Calc", "", 0, CloseOutcome::no_match}};
  // Notepad closed, Mail refused, Terminal could not be asked, and Calc matched no window.
  EXPECT_EQ(report.kills, kills);
  const std::vector<LaunchReport> launches = {{"/a.txt", LaunchOutcome::opened},
                                              {"/gone.txt", LaunchOutcome::missing},
                                              {"/locked.txt", LaunchOutcome::failed},
                                              {"/a.unknown", LaunchOutcome::no_application}};
  EXPECT_EQ(report.launches, launches);
  // The log has a kill line for every non-empty kill entry in list order, including the window
  // that could not be asked.
  EXPECT_FALSE(report.went_as_asked());
  // A window that could not be asked still has its line, in its place.
  EXPECT_EQ(log_text().substr(0, log_text().find(kLaunch)),
            kClose + "2001/05/12/ 09:03:08] Notepad\r\n" +   //
                kClose + "2001/05/12/ 09:03:09] Mail\r\n" +  //
                kClose + "2001/05/12/ 09:03:10] Terminal\r\n" + kClose +
                "2001/05/12/ 09:03:11] Calc\r\n");
}

TEST_F(SwitchSteps, WindowsOutOfReachAreToldAndTheLaunchListStillRuns) {
  FakeWindowSystem desktop;
  desktop.add(1, "Mail");
  // Every window query on this desktop fails with this reason.
  desktop.set_unreachable("no display");
  active_lst.set_lines({"/a.txt"});
  // Only a kill list that had to be looked up makes the windows' reach matter.
  for (const bool with_kill_list : {true, false}) {
    SCOPED_TRACE(with_kill_list ? "kill list" : "no kill list");
    kill_lst.set_lines(with_kill_list ? std::vector<std::string>{"Mail"}
                                      : std::vector<std::string>{});
    SwitchRun run({flg_log_mnu, desktop, shell, prompts, clock},
                  switch_target("work", kill_lst, active_lst), dir.path());
    run.send_close_requests([&] { return desktop.now(); });
    while (!run.wait(std::chrono::milliseconds(100))) {
    }
    const SwitchReport report = run.launch_all();
    // The reason reaches the report only when there was a kill list to look up; the launch list
    // runs either way.
    EXPECT_EQ(report.windows_unreachable, with_kill_list ? "no display" : "");
    EXPECT_EQ(report.launches, (std::vector<LaunchReport>{{"/a.txt", LaunchOutcome::opened}}));
  }
}

}  // namespace
}  // namespace zorvek
