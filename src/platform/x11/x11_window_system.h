// The desktop's top-level windows on X11, through xcb.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace zorvek {

// A top-level window here is the client window a program created as a child of the root:
//   - a window the window manager manages (in _NET_CLIENT_LIST, or carrying WM_STATE), listed at
//     the stacking place of its frame, never the frame itself;
//   - any other direct child of the root that could be shown, that is an InputOutput window that
//     is not override-redirect: windows never mapped, windows their program has hidden
//     (withdrawn), and every window on a desktop without a window manager.
// Override-redirect windows (menus, tooltips, drag icons) and InputOnly helper windows are never
// top-level windows: no one can see them as a window of a program. The root is not listed.
class X11WindowSystem : public WindowSystem {
 public:
  // Connects on first use to display, or to $DISPLAY when it is empty.
  explicit X11WindowSystem(std::string display = {});
  ~X11WindowSystem() override;
  X11WindowSystem(const X11WindowSystem&) = delete;
  X11WindowSystem& operator=(const X11WindowSystem&) = delete;

  // Titles are read from _NET_WM_NAME, else WM_NAME, and come as CP932 cut to kMaxTitleBytes.
  std::vector<TopLevelWindow> top_level_windows() override;

  // Sends WM_DELETE_WINDOW when the window lists it in WM_PROTOCOLS, and watches the window from
  // then on. A window that does not list it is left alone (false): the window manager's own close
  // would kill its whole program.
  bool request_close(WindowId id) override;
  // A window asked is gone once it has been destroyed, or withdrawn (hidden by its program) when
  // it was shown or minimised at its request; minimised or restored it is still open. Any other
  // window is gone once it no longer exists. A window reported gone is no longer watched.
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override;
  // Undoes the event selection of the windows asked, and reads what came meanwhile.
  void stop_watching(const std::vector<WindowId>& ids) override;

  // Follows the root: windows made, destroyed, mapped or unmapped at the top, and the window
  // manager's client list. Titles changing within a window are not followed.
  void follow_changes(bool on) override;
  int change_descriptor() const override;
  bool changed() override;
  // When the display cannot be opened, or the connection is lost.
  std::string unreachable() const override { return unreachable_; }

 private:
  struct Connection;
  Connection* connection();

  std::string display_;
  bool tried_ = false;
  std::string unreachable_;
  std::unique_ptr<Connection> x_;
};

}  // namespace zorvek
