// The wlroots backend on a headless sway (scripts/sway-testbed), against native Wayland windows
// opened by test_toplevels.
#include "platform/wayland/wlr_window_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codec.h"
#include "text/title_match.h"

extern char** environ;

namespace zorvek {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A test_toplevels process: its windows, the close requests they received, and a line on its
// standard input to open more.
class TestWindows {
 public:
  explicit TestWindows(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(ZORVEK_TEST_TOPLEVELS)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~TestWindows() {
    close(to_);
    close(from_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  TestWindows(const TestWindows&) = delete;
  TestWindows& operator=(const TestWindows&) = delete;

  // Waits for "ready": every window shown. False after ten seconds.
  bool ready() { return next_line_is("ready"); }

  void open(const std::string& title, bool keep = false) {
    const std::string line = (keep ? "keep " : "open ") + title + "\n";
    ASSERT_EQ(write(to_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }

  // The titles of the close requests received so far (waiting a little for late ones).
  std::vector<std::string> close_requests(std::chrono::milliseconds wait = 200ms) {
    read_lines(Clock::now() + wait);
    std::vector<std::string> titles;
    for (const std::string& line : lines_) {
      if (line.rfind("close ", 0) == 0) titles.push_back(line.substr(6));
    }
    return titles;
  }

  void kill_now() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  bool next_line_is(const std::string& wanted) {
    const auto deadline = Clock::now() + 10s;
    for (;;) {
      for (; seen_ < lines_.size(); ++seen_) {
        if (lines_[seen_] == wanted) {
          ++seen_;
          return true;
        }
      }
      if (Clock::now() >= deadline || !read_lines(deadline)) return false;
    }
  }

  // Reads what has come, waiting until the deadline for something. False at end of file.
  bool read_lines(Clock::time_point deadline) {
    pollfd fd{from_, POLLIN, 0};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (poll(&fd, 1, static_cast<int>(std::max<long>(left.count(), 0))) <= 0) return true;
    char chunk[4096];
    const ssize_t n = read(from_, chunk, sizeof chunk);
    if (n <= 0) return false;
    partial_.append(chunk, static_cast<std::size_t>(n));
    for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
      lines_.push_back(partial_.substr(0, end));
      partial_.erase(0, end + 1);
    }
    return true;
  }

  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
  std::size_t seen_ = 0;
};

// The listed titles (CP932), top first, of the windows test_toplevels opened: those carry the
// titles the tests give, all other windows are left out.
std::vector<std::string> titles(const std::vector<TopLevelWindow>& windows,
                                const std::vector<std::string>& of) {
  std::vector<std::string> out;
  for (const TopLevelWindow& w : windows) {
    if (std::find(of.begin(), of.end(), w.title) != of.end()) out.push_back(w.title);
  }
  return out;
}

WindowId id_of(const std::vector<TopLevelWindow>& windows, const std::string& title) {
  for (const TopLevelWindow& w : windows) {
    if (w.title == title) return w.id;
  }
  return 0;
}

void focus(const std::string& title) {
  const std::string criteria = "[title=\"^" + title + "$\"] focus";
  const char* argv[] = {"swaymsg", "-q", criteria.c_str(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawnp(&pid, "swaymsg", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(status, 0) << criteria;
}

TEST(WlrWindowSystem, TitlesComeAsCp932WithQuestionMarksAndCutWithoutSplittingACharacter) {
  std::string long_title;
  for (int i = 0; i < 200; ++i) long_title += "あ";  // 400 bytes of CP932
  TestWindows test({"Plain ASCII", "日本語のタイトル", "Emoji 😀 here", long_title, ""});
  ASSERT_TRUE(test.ready());
  WlrWindowSystem windows;
  ASSERT_TRUE(windows.available());
  const auto all = windows.top_level_windows();
  std::vector<std::string> listed;
  for (const TopLevelWindow& w : all) listed.push_back(w.title);

  const std::string cut = codec::to_cp932(long_title).substr(0, 254);
  for (const std::string& expected :
       {jp("Plain ASCII"), jp("日本語のタイトル"), jp("Emoji ? here"), cut, std::string()}) {
    EXPECT_EQ(std::count(listed.begin(), listed.end(), expected), 1) << codec::to_utf8(expected);
  }
  EXPECT_EQ(cut.size(), 254u);
}

TEST(WlrWindowSystem, TheMostRecentlyActivatedComesFirst) {
  // sway activates each window it shows: the newest is active, and on a fresh connection the
  // rest are announced newest first.
  TestWindows test({"Order A", "Order B", "Order C"});
  ASSERT_TRUE(test.ready());
  WlrWindowSystem windows;
  const std::vector<std::string> mine{"Order A", "Order B", "Order C", "Order D"};
  EXPECT_EQ(titles(windows.top_level_windows(), mine),
            (std::vector<std::string>{"Order C", "Order B", "Order A"}));

  // Followed while the program runs: activations and windows opened since.
  focus("Order A");
  EXPECT_EQ(titles(windows.top_level_windows(), mine),
            (std::vector<std::string>{"Order A", "Order C", "Order B"}));
  focus("Order B");
  test.open("Order D");
  ASSERT_TRUE(test.ready());
  EXPECT_EQ(titles(windows.top_level_windows(), mine),
            (std::vector<std::string>{"Order D", "Order B", "Order A", "Order C"}));
}

TEST(WlrWindowSystem, ClosesExactlyTheFirstMatchOfEachEntryAndWaitsNoLongerThanTheBound) {
  TestWindows test({"Memo - old", "Other", "--keep", "Stubborn memo", "Memo - new"});
  ASSERT_TRUE(test.ready());
  WlrWindowSystem windows;
  const auto listed = windows.top_level_windows();

  // One round as a switch does it: each entry takes the first matching window not yet asked.
  // Listed: "Memo - new" (shown last, so active), then as announced, newest first.
  std::vector<WindowId> asked;
  for (const char* entry : {"Memo", "memo", "Memo"}) {
    for (const TopLevelWindow& w : listed) {
      if (std::find(asked.begin(), asked.end(), w.id) != asked.end()) continue;
      if (!title_matches(entry, w.title)) continue;
      EXPECT_TRUE(windows.request_close(w.id)) << w.title;
      asked.push_back(w.id);
      break;
    }
  }
  EXPECT_EQ(asked,
            (std::vector<WindowId>{id_of(listed, "Memo - new"), id_of(listed, "Stubborn memo"),
                                   id_of(listed, "Memo - old")}));

  std::vector<WindowId> gone;
  const auto deadline = Clock::now() + 5s;
  while (gone.size() < 2 && Clock::now() < deadline) {
    for (const WindowId id : windows.gone_windows(asked, 1s)) {
      if (std::find(gone.begin(), gone.end(), id) == gone.end()) gone.push_back(id);
    }
  }
  std::sort(gone.begin(), gone.end());
  std::vector<WindowId> closed{asked[0], asked[2]};
  std::sort(closed.begin(), closed.end());
  EXPECT_EQ(gone, closed);
  EXPECT_EQ(test.close_requests(),
            (std::vector<std::string>{"Memo - new", "Stubborn memo", "Memo - old"}));

  // The window that ignores the request: the wait ends at the bound.
  const WindowId stubborn = id_of(listed, "Stubborn memo");
  const auto start = Clock::now();
  EXPECT_TRUE(windows.gone_windows({stubborn}, 300ms).empty());
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 1s);
  EXPECT_TRUE(windows.gone_windows({stubborn}, 0ms).empty());

  const std::vector<std::string> mine{"Memo - old", "Other", "Stubborn memo", "Memo - new"};
  EXPECT_EQ(titles(windows.top_level_windows(), mine),
            (std::vector<std::string>{"Stubborn memo", "Other"}));
}

TEST(WlrWindowSystem, AWindowGoneIsToldAtOnceAndCannotBeAsked) {
  TestWindows test({"Short-lived"});
  ASSERT_TRUE(test.ready());
  WlrWindowSystem windows;
  const WindowId id = id_of(windows.top_level_windows(), "Short-lived");
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(windows.gone_windows({id}, 0ms).empty());

  test.kill_now();  // its program ends without being asked
  EXPECT_EQ(windows.gone_windows({id}, 5s), std::vector<WindowId>{id});
  EXPECT_FALSE(windows.request_close(id));
  EXPECT_EQ(id_of(windows.top_level_windows(), "Short-lived"), 0u);

  // An id this backend never gave, and one given to a window long gone: gone, without waiting.
  const auto start = Clock::now();
  EXPECT_EQ(windows.gone_windows({id, 999999}, 5s), (std::vector<WindowId>{id, 999999}));
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_TRUE(test.close_requests(0ms).empty());
}

TEST(WlrWindowSystem, WithoutACompositorNothingIsListedOrAsked) {
  WlrWindowSystem windows("no-such-wayland-display");
  EXPECT_FALSE(windows.available());
  EXPECT_TRUE(windows.top_level_windows().empty());
  EXPECT_FALSE(windows.request_close(1));
  EXPECT_TRUE(windows.gone_windows({1}, 100ms).empty());
}

}  // namespace
}  // namespace zorvek
