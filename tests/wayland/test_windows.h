// Native Wayland windows opened by test_toplevels for a test, and what the tests of the Wayland
// backends share: each test program says which backend it tests.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system.h"

extern char** environ;

namespace zorvek {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The backend under test, connected to the desktop of the test bed.
std::unique_ptr<WindowSystem> make_window_system();
// The program that opens windows on that desktop and its first arguments: test_toplevels on a
// real compositor, or a stand-in of the desktop that holds windows of its own.
std::vector<std::string> test_windows_command();

// A test_toplevels process: its windows, the close requests they received, and a line on its
// standard input to open more.
class TestWindows {
 public:
  // The process showing the windows.
  pid_t pid() const { return pid_; }
  explicit TestWindows(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    command_ = test_windows_command();
    command_.insert(command_.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : command_) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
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

  // Opens one more window; ready() tells when it is shown.
  bool open(const std::string& title, bool keep = false) {
    return say((keep ? "keep " : "open ") + title);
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

  // Waits until count close requests have come in all, at most for timeout. True when they have.
  bool wait_closes(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      for (; counted_ < lines_.size(); ++counted_) {
        if (lines_[counted_].rfind("close ", 0) == 0) ++closes_;
      }
      if (closes_ >= count) return true;
      if (Clock::now() >= deadline || !read_lines(deadline)) return false;
    }
  }

  // For a desktop's stand-in: any other command it takes; ready() tells when it is done.
  bool tell(const std::string& command) { return say(command); }

  // The program that owns the windows ends without closing them.
  bool end_program() { return say("quit"); }

 private:
  bool say(const std::string& command) {
    const std::string line = command + "\n";
    return write(to_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }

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

  std::vector<std::string> command_;
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
  std::size_t seen_ = 0;
  std::size_t counted_ = 0, closes_ = 0;
};

// The listed titles (CP932), top first, of the windows test_toplevels opened: those carry the
// titles the tests give, all other windows are left out.
inline std::vector<std::string> titles(const std::vector<TopLevelWindow>& windows,
                                       const std::vector<std::string>& of) {
  std::vector<std::string> out;
  for (const TopLevelWindow& w : windows) {
    if (std::find(of.begin(), of.end(), w.title) != of.end()) out.push_back(w.title);
  }
  return out;
}

inline WindowId id_of(const std::vector<TopLevelWindow>& windows, const std::string& title) {
  for (const TopLevelWindow& w : windows) {
    if (w.title == title) return w.id;
  }
  return 0;
}

}  // namespace zorvek
