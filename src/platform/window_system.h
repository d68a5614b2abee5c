// The desktop's top-level windows: what the open-window list shows and what closing by title acts
// on. On X11 these are the client windows of every program, mapped or not.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zorvek {

using WindowId = std::uint64_t;

struct TopLevelWindow {
  WindowId id;
  std::string title;  // CP932, "?" for characters it cannot hold; may be empty
  // The program's application id as the desktop reports it (Wayland's app_id), empty when the
  // desktop tells none. It lets the program find its own windows where their ids are not its own.
  std::string app_id{};
  // The process that shows the window, 0 when the desktop tells none.
  std::int64_t pid = 0;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // Every top-level window, top of the stacking order first. Empty when the desktop cannot be
  // reached.
  virtual std::vector<TopLevelWindow> top_level_windows() = 0;
  // Sends the close request and returns without waiting. False when the window cannot be asked
  // politely (it is then left open) or is gone already.
  virtual bool request_close(WindowId id) = 0;
  // Of `ids`, those that are gone (destroyed, unmapped, withdrawn or closed since their request).
  // Waits at most `timeout` for a change when none of them is gone yet; zero only looks.
  virtual std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                             std::chrono::milliseconds timeout) = 0;
  // Why the last listing could not reach the desktop's windows, for the user (CP932: what is
  // wrong and what to do about it); empty when it could. An empty listing is no proof that no
  // window is open.
  virtual std::string unreachable() const { return {}; }
};

}  // namespace zorvek
