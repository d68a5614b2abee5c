// What each kill-list entry would close if the environment were switched now: the kill list's
// marks. Worked out by the switch's own close step, with the close requests held back.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/list_box.h"
#include "platform/window_system.h"

namespace zorvek {

// For each line of kill_lst, in order, the title of the window a switch would ask to close for
// it among windows (top of the stacking order first), or nothing when it would close none.
std::vector<std::optional<std::string>> kill_targets(const ListBox& kill_lst,
                                                     const std::vector<TopLevelWindow>& windows);

// What an entry's mark tells (CP932): the window target it would close, or that it matches none
// now.
std::string kill_target_note(const std::optional<std::string>& target);

// The desktop's windows, remembering the last listing: what the open-window list was filled from,
// less the windows seen gone since. listed runs after every change to it.
class ListedWindows : public WindowSystem {
 public:
  explicit ListedWindows(WindowSystem& desktop) : desktop_(desktop) {}

  std::vector<TopLevelWindow> top_level_windows() override;
  bool request_close(WindowId id) override { return desktop_.request_close(id); }
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override;

  const std::vector<TopLevelWindow>& last_listing() const { return last_; }
  void on_listed(std::function<void()> listed) { listed_ = std::move(listed); }

 private:
  WindowSystem& desktop_;
  std::vector<TopLevelWindow> last_;
  std::function<void()> listed_;
};

}  // namespace zorvek
