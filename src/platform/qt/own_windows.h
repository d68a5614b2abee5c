// The desktop's windows as the program sees them: a close request that reaches one of this
// program's own windows is delivered at once, in-process, as it would be by a synchronous window
// message; every other window goes to the desktop's window system.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/window_system.h"
#include "platform/window_system_choice.h"

namespace zorvek {

class OwnWindowsFirst : public WindowSystem {
 public:
  // An own window is one whose id is a native window id of this program (X11), or one the desktop
  // reports with own_app_id (on Wayland, where its ids are the compositor's): then it is told from
  // the others by its title. Empty own_app_id: by id only.
  explicit OwnWindowsFirst(WindowSystem& desktop, std::string own_app_id = {})
      : desktop_(desktop), own_app_id_(std::move(own_app_id)) {}

  // Also pairs the own windows listed by application id with this program's widgets: each listed
  // one with a shown widget of the same title, in the order listed, each widget once.
  std::vector<TopLevelWindow> top_level_windows() override;
  // An own window is closed before this returns (the main window goes to the tray instead).
  bool request_close(WindowId id) override;
  // An own window is gone once it is hidden or destroyed: that is known at once. When asked about
  // own windows only and none is gone, the call sleeps out the timeout, the event loop held: they
  // could not go sooner, since they change only through that loop.
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override;

 private:
  // The own window with the id, or null; `destroyed` tells one paired before and destroyed since.
  QWidget* own_window(WindowId id, bool& destroyed) const;

  WindowSystem& desktop_;
  std::string own_app_id_;
  // Own windows by the desktop's id, from the last listing.
  std::unordered_map<WindowId, QPointer<QWidget>> paired_;
};

// On a wlroots desktop under native Wayland, gives this program's windows an application id of
// their own, which no other copy shares, and returns it; else changes nothing and returns empty.
// Call before the first window is made. There the desktop tells a window's application id and
// title only: with its id shared, a window of another copy with the same title could be taken
// for one of ours. The price: taskbars find no desktop file, hence no icon, for that id.
std::string claim_own_app_id(WindowSystemKind desktop);

}  // namespace zorvek
