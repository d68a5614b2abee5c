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
  // Of `ids`, those that are gone (destroyed, withdrawn or closed since their request; a window
  // minimised or restored is still open). Waits at most `timeout` for a change when none of them
  // is gone yet; zero only looks.
  virtual std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                             std::chrono::milliseconds timeout) = 0;
  // No one waits for these windows any longer: whatever their close requests set up to see them
  // go is undone.
  virtual void stop_watching(const std::vector<WindowId>& ids) { (void)ids; }

  // Telling when the listing may have changed, for a view that follows it while shown. While on,
  // change_descriptor() becomes readable when something may have happened (-1: nothing to watch,
  // so ask now and then), and changed() says whether the listing may differ since it was last
  // asked. Off, nothing is followed and nothing is kept.
  virtual void follow_changes(bool on) { (void)on; }
  virtual int change_descriptor() const { return -1; }
  virtual bool changed() { return true; }
  // Why the last listing could not reach the desktop's windows, for the user (CP932: what is
  // wrong and what to do about it); empty when it could. An empty listing is no proof that no
  // window is open.
  virtual std::string unreachable() const { return {}; }
};

}  // namespace zorvek
