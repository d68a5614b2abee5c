// The desktop's windows as the program sees them: a close request that reaches one of this
// program's own windows is delivered at once, in-process, as it would be by a synchronous window
// message; every other window goes to the desktop's window system.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/window_system.h"
#include "platform/window_system_choice.h"

namespace zorvek {

// How the program tells its own windows among the desktop's.
struct OwnWindowMarks {
  // The desktop's ids are this program's native window ids (X11 both ways). Elsewhere Qt's ids
  // mean nothing to the desktop (on Wayland every window's is 1) and must not be compared.
  bool native_ids = true;
  // When not empty: the desktop reports own windows with this application id; they are then told
  // apart by title.
  std::string app_id{};
  // When not 0: the desktop reports own windows with this process id; told apart by title too.
  std::int64_t pid = 0;
  // When the mask is not 0: every window the toolkit made on the display, its hidden helpers
  // too, has an id with (id & ~id_mask) == id_base (X11 gives each connection such a range).
  std::uint64_t id_base = 0;
  std::uint64_t id_mask = 0;
};

class OwnWindowsFirst : public WindowSystem {
 public:
  explicit OwnWindowsFirst(WindowSystem& desktop, OwnWindowMarks marks = {})
      : desktop_(desktop), marks_(std::move(marks)) {}

  // Of this program's own windows, only its real ones are listed: the main window and the
  // dialogs, never the toolkit's helpers (selection owner, client leader, drag, tooltip, balloon,
  // menu), which nobody can close. Also pairs the own windows listed by application id or
  // process with this program's widgets: each listed one with a shown widget of the same title,
  // in the order listed, each widget once; one left unpaired is a helper.
  std::vector<TopLevelWindow> top_level_windows() override;
  // An own window is closed before this returns (the main window goes to the tray instead).
  bool request_close(WindowId id) override;
  // An own window is gone once it is hidden or destroyed: that is known at once. When asked about
  // own windows only and none is gone, the call sleeps out the timeout, the event loop held: they
  // could not go sooner, since they change only through that loop.
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override;
  void stop_watching(const std::vector<WindowId>& ids) override { desktop_.stop_watching(ids); }
  void follow_changes(bool on) override { desktop_.follow_changes(on); }
  int change_descriptor() const override { return desktop_.change_descriptor(); }
  bool changed() override { return desktop_.changed(); }
  std::string unreachable() const override { return desktop_.unreachable(); }

 private:
  // The own window with the id, or null; `destroyed` tells one paired before and destroyed since.
  QWidget* own_window(WindowId id, bool& destroyed) const;

  WindowSystem& desktop_;
  OwnWindowMarks marks_;
  // Own windows by the desktop's id, from the last listing.
  std::unordered_map<WindowId, QPointer<QWidget>> paired_;
};

// The marks of this program's windows on the desktop it runs on. On a wlroots desktop under native
// Wayland, gives them an application id of their own, which no other copy shares (call before the
// first window is made): there the desktop tells a window's application id and title only, and
// with the id shared a window of another copy with the same title could be taken for one of ours.
// The price: taskbars find no desktop file, hence no icon, for that id. On KWin and on GNOME Shell
// (through Zorvek's extension), which tell each window's process, by the process id; an extension
// from an older Zorvek tells none, and own windows are then closed through the compositor.
OwnWindowMarks claim_own_windows(WindowSystemKind desktop);

}  // namespace zorvek
