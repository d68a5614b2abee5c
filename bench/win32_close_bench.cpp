// Under Wine (or Windows): a switch closing 20 of 500 windows of another program, the way the
// program's message loop runs it (list once, match, post every request, then look every poll
// interval until all have gone), against the floor: a program that does only EnumWindows, 20
// PostMessage calls and waits for those 20 windows as closely as it can.
// Run on a private desktop: scripts/testbed --no-tray -- wine win32_close_bench.exe
//   BENCH win32-close20-of-500-vs-floor <our time / the floor's> <=1.5
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "close_targets.h"
#include "platform/win32/win32_window_system.h"
#include "switch/close_by_title.h"
#include "test_programs.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kCloses = 20;
constexpr int kRounds = 5;  // per side, alternating
constexpr int kWindows = 500 + kRounds * kCloses;
// How often the program's message loop looks at the windows a switch waits for.
constexpr auto kPollInterval = 10ms;

using zorvek::bench::entry;

std::vector<int> targets(int run) {
  return zorvek::bench::targets(run, kWindows, kCloses);
}

double ours(zorvek::Win32WindowSystem& windows, int run) {
  const auto start = Clock::now();
  zorvek::CloseRound round(windows);
  for (const int i : targets(run)) round.close_by_title(entry(i));
  round.start_wait();
  while (!round.wait(0ms)) Sleep(static_cast<DWORD>(kPollInterval.count()));
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Listed {
  std::vector<std::pair<HWND, std::wstring>> windows;
};

BOOL CALLBACK collect(HWND window, LPARAM into) {
  wchar_t title[256];
  const int length = InternalGetWindowText(window, title, 256);
  reinterpret_cast<Listed*>(into)->windows.emplace_back(window, std::wstring(title, length));
  return TRUE;
}

double floor_time(int run) {
  const auto start = Clock::now();
  Listed listed;
  EnumWindows(collect, reinterpret_cast<LPARAM>(&listed));
  std::vector<HWND> asked;
  for (const int i : targets(run)) {
    const std::wstring text = zorvek::testing::wide(entry(i));
    for (const auto& [window, title] : listed.windows) {
      if (title.find(text) == std::wstring::npos) continue;
      PostMessageW(window, WM_CLOSE, 0, 0);
      asked.push_back(window);
      break;
    }
  }
  while (std::any_of(asked.begin(), asked.end(), [](HWND w) { return IsWindow(w) != FALSE; })) {
    Sleep(1);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  const zorvek::testing::TempFolder folder;
  const zorvek::testing::WindowProgram program(
      folder.path() + L"\\record", {L"--many", std::to_wstring(kWindows), L"zvk bench "});
  zorvek::Win32WindowSystem windows;
  zorvek::testing::wait_until([&] {
    int count = 0;
    for (const auto& w : windows.top_level_windows()) count += w.title.starts_with("zvk bench ");
    return count == kWindows;
  });
  {
    // What the listing alone costs, to tell it from the wait in the figures.
    const auto start = Clock::now();
    const auto listed = windows.top_level_windows();
    std::fprintf(stderr, "listing %zu windows: %.1f ms\n", listed.size(),
                 std::chrono::duration<double>(Clock::now() - start).count() * 1e3);
  }
  std::vector<double> our_times, floor_times;
  for (int round = 0; round < kRounds; ++round) {
    our_times.push_back(ours(windows, 2 * round));
    floor_times.push_back(floor_time(2 * round + 1));
  }
  const double our = median(our_times), floor = median(floor_times);
  std::fprintf(stderr, "close %d of %d windows: ours %.1f ms, floor %.1f ms (medians of %d)\n",
               kCloses, kWindows, our * 1e3, floor * 1e3, kRounds);
  std::printf("BENCH win32-close20-of-500-vs-floor %.2f <=1.5\n", our / floor);
  return 0;
}
