/*
 * Predicts, for each kill-list line, which window a switch's close step would pick, by running a
 * CloseRound over a window system that lists the given windows but lets none close. ListedWindows
 * passes calls through to the desktop, keeps its last listing and trims windows reported gone,
 * running the listed callback after each change. kill_target_note words a mark for display.
 */
#include "editor/kill_targets.h"

#include <algorithm>

#include "platform/codec.h"
#include "switch/close_by_title.h"

namespace zorvek {

namespace {

// The listed windows, standing still: a close request is taken and goes nowhere.
class HeldBack : public WindowSystem {
 public:
  explicit HeldBack(const std::vector<TopLevelWindow>& windows) : windows_(windows) {}

  std::vector<TopLevelWindow> top_level_windows() override { return windows_; }
  bool request_close(WindowId) override { return true; }
  std::vector<WindowId> gone_windows(const std::vector<WindowId>&,
                                     std::chrono::milliseconds) override {
    return {};
  }

 private:
  // A reference, so the caller's vector must outlive this object, as it does within kill_targets.
  const std::vector<TopLevelWindow>& windows_;
};

}  // namespace

std::vector<std::optional<std::string>> kill_targets(const ListBox& kill_lst,
                                                     const std::vector<TopLevelWindow>& windows) {
  HeldBack held(windows);
  CloseRound round(held);
  std::vector<std::optional<std::string>> targets;
  targets.reserve(static_cast<std::size_t>(kill_lst.count()));
  for (int i = 0; i < kill_lst.count(); ++i) {
    const std::string entry = kill_lst.line(i);
    // The switch passes over empty lines.
    const KillReport report = entry.empty() ? KillReport{} : round.close_by_title(entry);
    // A no_match report becomes an empty entry; any other outcome keeps the title the round chose.
    if (report.outcome == CloseOutcome::no_match) {
      targets.emplace_back();
    } else {
      targets.emplace_back(report.title);
    }
  }
  return targets;
}

std::vector<TopLevelWindow> ListedWindows::top_level_windows() {
  last_ = desktop_.top_level_windows();
  if (listed_) listed_();
  return last_;
}

std::vector<WindowId> ListedWindows::gone_windows(const std::vector<WindowId>& ids,
                                                  std::chrono::milliseconds timeout) {
  std::vector<WindowId> gone = desktop_.gone_windows(ids, timeout);
  // A window a switch has just closed would close nothing now.
  const auto closed = [&gone](const TopLevelWindow& window) {
    return std::find(gone.begin(), gone.end(), window.id) != gone.end();
  };
  // erase_if returns how many were removed: with last_ holding ids 1, 2 and 3 and gone {2, 9}, one
  // is removed and listed_ runs; an id not in last_ is ignored.
  if (std::erase_if(last_, closed) > 0 && listed_) listed_();
  return gone;
}

std::string kill_target_note(const std::optional<std::string>& target) {
  return target ? jp("閉じるウィンドウ: ") + *target : jp("いま一致するウィンドウはありません");
}

}  // namespace zorvek
