// The desktop's top-level windows on the wlroots compositors (sway, Hyprland, labwc, Wayfire,
// river), through their foreign toplevel protocol.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace zorvek {

// Every toplevel the compositor announces is a top-level window; its id is ours, given when it
// is first seen and never reused while the program runs. The connection stays open, so that the
// order in which windows are activated can be followed from one listing to the next.
class WlrWindowSystem : public WindowSystem {
 public:
  // Connects on first use to display, or to $WAYLAND_DISPLAY when it is empty.
  explicit WlrWindowSystem(std::string display = {});
  ~WlrWindowSystem() override;
  WlrWindowSystem(const WlrWindowSystem&) = delete;
  WlrWindowSystem& operator=(const WlrWindowSystem&) = delete;

  // True when the compositor can be reached and offers the protocol.
  bool available();

  // The protocol tells no stacking order. Windows activated while the program watched come first,
  // the most recent first; then those opened since, newest first; then those open before, in the
  // order the compositor announced them (wlroots announces the newest first). Titles come as
  // CP932 cut to kMaxTitleBytes.
  std::vector<TopLevelWindow> top_level_windows() override;

  // The protocol's close: the compositor passes it on as its own close box would. The request
  // is queued and goes out with the next call on this object (a close round calls gone_windows
  // right after its requests) or when it is destroyed: so the requests of one round reach the
  // compositor together, and sway lays out its remaining windows once for the whole round
  // instead of once per window (with 500 windows, 40 ms against 10 ms for 20 closes).
  bool request_close(WindowId id) override;

  // A window is gone once the compositor reports it closed.
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override;

  // Follows the toplevels' announcements: opened, retitled, activated, closed.
  void follow_changes(bool on) override;
  int change_descriptor() const override;
  bool changed() override;

 private:
  struct Connection;
  // The live connection, made or remade when needed; null when the compositor cannot be reached.
  Connection* connection();

  std::string display_;
  std::unique_ptr<Connection> wl_;
  WindowId next_id_ = 1;
  bool following_ = false;
};

}  // namespace zorvek
