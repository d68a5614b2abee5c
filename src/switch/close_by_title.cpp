/*
 * Runs one close round over a WindowSystem: each close_by_title call asks at most one window from
 * a listing taken once, wait polls the pending ones within the kCloseWait bound, and settle turns
 * asked reports into closed or still_open from what went, so it belongs after the waiting.
 */
#include "switch/close_by_title.h"

#include <algorithm>

#include "text/title_match.h"

namespace zorvek {

KillReport CloseRound::close_by_title(std::string_view text) {
  KillReport report{std::string(text), {}, 0, CloseOutcome::no_match};
  // Listed once per round: windows that appear later in the round are never matched.
  if (!listed_) listed_ = windows_.top_level_windows();
  for (const TopLevelWindow& window : *listed_) {
    if (asked_.contains(window.id) || !title_matches(text, window.title)) continue;
    asked_.insert(window.id);
    report.title = window.title;
    report.window = window.id;
    if (windows_.request_close(window.id)) {
      report.outcome = CloseOutcome::asked;
      pending_.push_back(window.id);
    } else if (!windows_.gone_windows({window.id}, std::chrono::milliseconds(0)).empty()) {
      // Gone between the listing and the request: what the entry asked for holds.
      report.outcome = CloseOutcome::closed;
      gone_.insert(window.id);
    } else {
      report.outcome = CloseOutcome::not_asked;
    }
    return report;
  }
  // No window was left to choose: the report keeps no_match and an empty title.
  return report;
}

CloseRound::~CloseRound() {
  std::vector<WindowId> asked;
  for (const WindowId id : asked_) {
    if (!gone_.contains(id)) asked.push_back(id);
  }
  if (!asked.empty()) windows_.stop_watching(asked);
}

void CloseRound::start_wait(SteadyNow now) {
  now_ = std::move(now);
  deadline_ = now_() + kCloseWait;
}

bool CloseRound::wait(std::chrono::milliseconds slice) {
  if (pending_.empty()) return true;
  // Without start_wait the bound starts at the first wait, on the steady clock.
  if (!now_) start_wait();
  // Clamped at zero so that a passed deadline only polls; rounding up keeps a fraction of a
  // millisecond left from becoming no wait at all.
  const auto left = std::max(std::chrono::milliseconds(0),
                             std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now_()));
  const auto gone = windows_.gone_windows(pending_, std::min(slice, left));
  for (const WindowId id : gone) gone_.insert(id);
  std::erase_if(pending_, [&](WindowId id) { return gone_.contains(id); });
  return pending_.empty() || now_() >= deadline_;
}

void CloseRound::wait_all() {
  while (!wait(kCloseWait)) {
  }
}

void CloseRound::settle(std::vector<KillReport>& kills) const {
  for (KillReport& k : kills) {
    if (k.outcome != CloseOutcome::asked) continue;
    k.outcome = gone_.contains(k.window) ? CloseOutcome::closed : CloseOutcome::still_open;
  }
}

}  // namespace zorvek
