// Closing windows by a piece of their title.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/window_system.h"
#include "switch/switch_report.h"

namespace zorvek {

// The longest a switch waits for the windows it asked to go, all of them together. A program that
// takes the request destroys or hides its window within a few milliseconds; one that asks its user
// something first, or ignores the request, is left to it after this.
inline constexpr std::chrono::milliseconds kCloseWait{500};

using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

// One switch or one close command. The windows are listed once, when the first entry is looked
// up, and a window asked to close is passed over afterwards: so each entry reaches the next
// matching window, a window slow to go is never asked twice, and a box that a close request makes
// appear ("save changes?") is not closed by a later entry.
class CloseRound {
 public:
  explicit CloseRound(WindowSystem& windows) : windows_(windows) {}
  // The round is over: the windows asked are no longer watched.
  ~CloseRound();
  CloseRound(const CloseRound&) = delete;
  CloseRound& operator=(const CloseRound&) = delete;

  // Asks the first listed window (top of the stacking order first) whose title matches text by
  // title_matches() and that was not chosen before in this round to close. The result is asked,
  // not_asked or no_match.
  KillReport close_by_title(std::string_view text);

  // Starts the bound: from now on wait() waits at most kCloseWait (counted by now) for the
  // windows asked so far.
  void start_wait(SteadyNow now = std::chrono::steady_clock::now);
  // Looks whether the windows asked have gone, waiting at most slice for a change (never beyond
  // the bound). True when every one has gone or the bound is over: nothing is left to wait for.
  bool wait(std::chrono::milliseconds slice);
  // Waits for the windows asked, at most the bound, blocking.
  void wait_all();
  // The outcome of each report: closed when its window went, still_open when it was asked and has
  // not gone (yet).
  void settle(std::vector<KillReport>& kills) const;

  const std::set<WindowId>& asked() const { return asked_; }

 private:
  WindowSystem& windows_;
  std::optional<std::vector<TopLevelWindow>> listed_;
  std::set<WindowId> asked_;       // chosen in this round, asked or not
  std::vector<WindowId> pending_;  // asked and not gone yet
  std::set<WindowId> gone_;
  SteadyNow now_;
  std::chrono::steady_clock::time_point deadline_{};
};

}  // namespace zorvek
