// Closing windows by title among hundreds, the way a switch does it (list once, match, ask every
// window, wait once for all of them to go), against `wmctrl -c` closing windows of the same kind;
// and a switch whose kill list reaches windows that ignore the request, against the bound of the
// wait itself.
// Run on a private desktop: scripts/testbed --no-tray -- x11_close_bench
//   BENCH close20-of-500-vs-wmctrl <wmctrl time / our time> >=10
//   BENCH close5-ignoring-15-of-500-vs-bound <our time / the bound> <=1.3
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "close_targets.h"
#include "platform/x11/x11_window_system.h"
#include "switch/close_by_title.h"
#include "window_program.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCloses = 20;
constexpr int kRounds = 3;  // per side, alternating
// 500 windows on average over the rounds, which close 2 * kRounds * kCloses of them.
constexpr int kWindows = 500 + kRounds * kCloses;

using zorvek::bench::entry;

std::vector<int> targets(int run) {
  return zorvek::bench::targets(run, kWindows, kCloses);
}

// Seconds one `wmctrl -c title` takes, or a negative number when it fails.
double run_wmctrl(const std::string& title) {
  std::string program = "wmctrl", close = "-c", target = title;
  char* argv[] = {program.data(), close.data(), target.data(), nullptr};
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "wmctrl", nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

// wmctrl goes by the window manager's client list, and through Xlib it exits at the first listed
// window that no longer exists; so between its runs (and not timed) the list must catch up.
class ClientList {
 public:
  ClientList() : c_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const char name[] = "_NET_CLIENT_LIST";
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr);
    atom_ = r ? r->atom : XCB_NONE;
    std::free(r);
  }
  ~ClientList() { xcb_disconnect(c_); }
  ClientList(const ClientList&) = delete;
  ClientList& operator=(const ClientList&) = delete;

  void wait_without(const std::vector<std::uint64_t>& gone) {
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < deadline) {
      xcb_get_property_reply_t* r = xcb_get_property_reply(
          c_, xcb_get_property(c_, 0, root_, atom_, XCB_ATOM_WINDOW, 0, 1u << 16), nullptr);
      bool stale = false;
      if (r) {
        const auto* v = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) {
          stale = stale || std::find(gone.begin(), gone.end(), v[i]) != gone.end();
        }
      }
      std::free(r);
      if (!stale) return;
      usleep(1000);
    }
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  xcb_atom_t atom_ = XCB_NONE;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int run() {
  zorvek::testing::WindowProgram program({"-n", std::to_string(kWindows), "[{}] bench window"});
  ClientList client_list;
  zorvek::X11WindowSystem windows;
  windows.top_level_windows();  // the program keeps its connection: open it beforehand

  std::vector<double> ours, theirs;
  bool all_closed = true;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    zorvek::CloseRound close_round(windows);
    for (const int i : targets(2 * round)) close_round.close_by_title(entry(i));
    close_round.start_wait();
    close_round.wait_all();
    ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    all_closed = all_closed && program.closes(kCloses, std::chrono::seconds(5)).size() == kCloses;
    std::vector<std::uint64_t> closed;
    for (const int i : targets(2 * round)) closed.push_back(program.id(i));
    client_list.wait_without(closed);

    double total = 0;
    for (const int i : targets(2 * round + 1)) {
      const double took = run_wmctrl(entry(i));
      if (took < 0) {
        std::printf("wmctrl -c %s failed (is wmctrl installed?)\n", entry(i).c_str());
        return 1;
      }
      total += took;
      client_list.wait_without({program.id(i)});
    }
    theirs.push_back(total);
    all_closed = all_closed && program.closes(kCloses, std::chrono::seconds(5)).size() == kCloses;
  }
  if (!all_closed) std::printf("warning: not every target window was asked to close\n");

  const double our_time = median(ours), their_time = median(theirs);
  std::printf("close %d of ~500 windows: ours %.1f ms, wmctrl -c %.1f ms (medians of %d)\n",
              kCloses, our_time * 1e3, their_time * 1e3, kRounds);
  std::printf("BENCH close20-of-500-vs-wmctrl %.1f >=10\n", their_time / our_time);
  return 0;
}

// 5 windows that ignore the request and 15 that take it, among 500: the switch costs one bound.
int run_ignoring() {
  constexpr int kIgnoring = 5;
  constexpr int kTaking = 15;
  std::vector<std::string> args = {"-n", std::to_string(500 - kIgnoring), "[{}] bench window"};
  for (int k = 0; k < kIgnoring; ++k) {
    args.insert(args.end(), {"-w", "ignore", "mule " + std::to_string(k)});
  }
  zorvek::testing::WindowProgram program(args);
  zorvek::X11WindowSystem windows;
  windows.top_level_windows();

  std::vector<double> ours;
  bool as_expected = true;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    zorvek::CloseRound close_round(windows);
    std::vector<zorvek::KillReport> kills;
    for (int k = 0; k < kIgnoring + kTaking; ++k) {
      // The ignoring ones spread among the others in the kill list.
      const std::string text =
          k % 4 == 0 ? "mule " + std::to_string(k / 4) : entry(round * kTaking + k - k / 4 - 1);
      kills.push_back(close_round.close_by_title(text));
    }
    close_round.start_wait();
    close_round.wait_all();
    close_round.settle(kills);
    ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    const auto open = std::count_if(kills.begin(), kills.end(), [](const auto& k) {
      return k.outcome == zorvek::CloseOutcome::still_open;
    });
    const auto closed = std::count_if(kills.begin(), kills.end(), [](const auto& k) {
      return k.outcome == zorvek::CloseOutcome::closed;
    });
    as_expected = as_expected && open == kIgnoring && closed == kTaking;
    program.closes(kIgnoring + kTaking, std::chrono::seconds(5));
  }
  if (!as_expected) std::printf("warning: the windows did not answer as expected\n");
  const double bound = std::chrono::duration<double>(zorvek::kCloseWait).count();
  const double our_time = median(ours);
  std::printf("switch closing %d ignoring + %d windows of 500: %.1f ms, bound %.0f ms\n", kIgnoring,
              kTaking, our_time * 1e3, bound * 1e3);
  std::printf("BENCH close5-ignoring-15-of-500-vs-bound %.2f <=1.3\n", our_time / bound);
  return 0;
}

}  // namespace

int main() {
  try {
    const int status = run();
    return status != 0 ? status : run_ignoring();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
