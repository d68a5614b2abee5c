// gone_windows for a desktop that does not report a window's end: the windows are listed again
// every few milliseconds until one of those waited for is missing.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "platform/window_system.h"

namespace zorvek {

// listed() gives the ids of the windows open now, or nothing when the desktop does not answer;
// then none is reported gone, since nothing more is known about them.
template <typename Listed>
std::vector<WindowId> gone_by_listing(const std::vector<WindowId>& ids,
                                      std::chrono::milliseconds timeout, Listed listed) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds kEvery{40};
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    const std::optional<std::vector<WindowId>> open = listed();
    if (!open) return {};
    std::vector<WindowId> gone;
    for (const WindowId id : ids) {
      if (std::find(open->begin(), open->end(), id) == open->end()) gone.push_back(id);
    }
    const auto left = deadline - Clock::now();
    if (!gone.empty() || left <= Clock::duration::zero()) return gone;
    std::this_thread::sleep_for(std::min<Clock::duration>(left, kEvery));
  }
}

}  // namespace zorvek
