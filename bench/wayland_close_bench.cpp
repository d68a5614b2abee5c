// Listing and closing windows by title among hundreds of native Wayland windows, the way a switch
// does it (list once, match, ask every window, wait once for all of them to go), against sway's
// own swaymsg closing windows of the same kind: one `swaymsg [title=...] kill` per entry, as a
// script would, and one swaymsg given all the entries at once.
// Run on a headless sway: scripts/sway-testbed -- wayland_close_bench
//   BENCH wayland-close20-of-500-vs-swaymsg-loop <swaymsg time / our time> >=1
//   BENCH wayland-close20-of-500-vs-swaymsg-once <swaymsg time / our time> >=1
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "close_targets.h"
#include "platform/wayland/wlr_window_system.h"
#include "switch/close_by_title.h"
#include "test_windows.h"

namespace zorvek {

std::vector<std::string> test_windows_command() {
  return {ZORVEK_TEST_TOPLEVELS};
}

}  // namespace zorvek

namespace {

using zorvek::Clock;

constexpr int kCloses = 20;
constexpr int kRounds = 5;  // per side
// 500 windows on average over the rounds, which close 3 * kRounds * kCloses of them.
constexpr int kWindows = 500 + 3 * kRounds * kCloses / 2;

using zorvek::bench::entry;

std::vector<int> targets(int run) {
  return zorvek::bench::targets(run, kWindows, kCloses);
}

// swaymsg's criteria are regular expressions: the entry's brackets are quoted.
std::string kill_command(int index) {
  char text[48];
  std::snprintf(text, sizeof text, "[title=\"^\\[%03d\\]\"] kill", index);
  return text;
}

bool swaymsg(const std::string& command) {
  std::string program = "swaymsg", quiet = "-q", text = command;
  char* argv[] = {program.data(), quiet.data(), text.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "swaymsg", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The ids of the windows of these entries, looked up before the clock starts.
std::vector<zorvek::WindowId> ids_of(zorvek::WindowSystem& windows, const std::vector<int>& of) {
  std::vector<zorvek::WindowId> ids;
  const auto listed = windows.top_level_windows();
  for (const int i : of) {
    for (const auto& w : listed) {
      if (w.title.rfind(entry(i), 0) == 0) ids.push_back(w.id);
    }
  }
  return ids;
}

// Waits until sway reports every one of the windows gone.
bool wait_gone(zorvek::WindowSystem& windows, std::vector<zorvek::WindowId> ids) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!ids.empty() && Clock::now() < deadline) {
    for (const auto id : windows.gone_windows(ids, std::chrono::seconds(1))) std::erase(ids, id);
  }
  return ids.empty();
}

// sway lays out the remaining windows again after each close and waits for every window to take
// its new size: each side starts on a desktop at rest, not on the work left by the one before.
void settle(zorvek::WindowSystem& windows) {
  std::this_thread::sleep_for(std::chrono::seconds(1));
  windows.top_level_windows();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
  std::vector<std::string> titles;
  for (int i = 0; i < kWindows; ++i) titles.push_back(entry(i) + " bench window");
  zorvek::TestWindows program(titles);
  if (!program.ready()) {
    std::fprintf(stderr, "the bench windows did not open\n");
    return 1;
  }
  zorvek::WlrWindowSystem windows;
  windows.top_level_windows();  // the program keeps its connection: open it beforehand

  std::vector<double> ours, loop, once;
  std::size_t closes = 0;
  bool all_closed = true;
  for (int round = 0; round < kRounds; ++round) {
    settle(windows);
    auto start = Clock::now();
    zorvek::CloseRound close_round(windows);
    std::vector<zorvek::KillReport> kills;
    for (const int i : targets(3 * round)) kills.push_back(close_round.close_by_title(entry(i)));
    close_round.start_wait();
    close_round.wait_all();
    close_round.settle(kills);
    ours.push_back(seconds_since(start));
    all_closed = all_closed && std::all_of(kills.begin(), kills.end(), [](const auto& k) {
                   return k.outcome == zorvek::CloseOutcome::closed;
                 });
    all_closed = program.wait_closes(closes += kCloses, std::chrono::seconds(5)) && all_closed;

    // swaymsg returns once sway has handled the command, when the windows are only asked:
    // counted until sway reports them gone, as ours is.
    auto asked = ids_of(windows, targets(3 * round + 1));
    settle(windows);
    start = Clock::now();
    for (const int i : targets(3 * round + 1)) {
      if (!swaymsg(kill_command(i))) {
        std::printf("swaymsg failed (is sway running?)\n");
        return 1;
      }
    }
    all_closed = wait_gone(windows, asked) && all_closed;
    loop.push_back(seconds_since(start));
    all_closed = program.wait_closes(closes += kCloses, std::chrono::seconds(5)) && all_closed;

    asked = ids_of(windows, targets(3 * round + 2));
    settle(windows);
    start = Clock::now();
    std::string all;
    for (const int i : targets(3 * round + 2)) all += kill_command(i) + "; ";
    swaymsg(all);
    all_closed = wait_gone(windows, asked) && all_closed;
    once.push_back(seconds_since(start));
    all_closed = program.wait_closes(closes += kCloses, std::chrono::seconds(5)) && all_closed;
  }
  if (!all_closed) std::printf("warning: not every target window was closed\n");

  const double our_time = median(ours), loop_time = median(loop), once_time = median(once);
  std::fprintf(stderr,
               "close %d of ~500 Wayland windows: ours %.1f ms, swaymsg per entry %.1f ms, "
               "one swaymsg %.1f ms (medians of %d)\n",
               kCloses, our_time * 1e3, loop_time * 1e3, once_time * 1e3, kRounds);
  std::printf("BENCH wayland-close20-of-500-vs-swaymsg-loop %.1f >=1\n", loop_time / our_time);
  std::printf("BENCH wayland-close20-of-500-vs-swaymsg-once %.1f >=1\n", once_time / our_time);
  return 0;
}
