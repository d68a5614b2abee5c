#include "editor/kill_targets.h"

#include "switch/close_by_title.h"

namespace zorvek {

namespace {

// The listed windows, standing still: a close request is only noted.
class HeldBack : public WindowSystem {
 public:
  explicit HeldBack(const std::vector<TopLevelWindow>& windows) : windows_(windows) {}

  std::vector<TopLevelWindow> top_level_windows() override { return windows_; }
  void request_close(WindowId id) override { asked_ = id; }

  // The title of the window asked to close since the last call, if one was.
  std::optional<std::string> take_asked() {
    std::optional<std::string> title;
    if (asked_) {
      for (const TopLevelWindow& w : windows_) {
        if (w.id == *asked_) title = w.title;
      }
    }
    asked_.reset();
    return title;
  }

 private:
  const std::vector<TopLevelWindow>& windows_;
  std::optional<WindowId> asked_;
};

}  // namespace

std::vector<std::optional<std::string>> kill_targets(const ListBox& kill_lst,
                                                     const std::vector<TopLevelWindow>& windows) {
  HeldBack held(windows);
  CloseRound round;
  std::vector<std::optional<std::string>> targets;
  targets.reserve(static_cast<std::size_t>(kill_lst.count()));
  for (int i = 0; i < kill_lst.count(); ++i) {
    const std::string entry = kill_lst.line(i);
    // The switch passes over empty lines.
    if (!entry.empty()) close_by_title(held, entry, round);
    targets.push_back(held.take_asked());
  }
  return targets;
}

std::vector<TopLevelWindow> ListedWindows::top_level_windows() {
  last_ = desktop_.top_level_windows();
  if (listed_) listed_();
  return last_;
}

}  // namespace zorvek
