// Which window system serves the session: the rule, apart from the backends it picks from.
#pragma once

#include <functional>
#include <string>

namespace zorvek {

enum class WindowSystemKind { x11, wlroots, kwin, gnome };

// What the choice looks at: the session's environment, and whether a Wayland backend answers.
struct Session {
  std::string session_type;     // XDG_SESSION_TYPE
  std::string wayland_display;  // WAYLAND_DISPLAY
  std::string display;          // DISPLAY
  std::string current_desktop;  // XDG_CURRENT_DESKTOP
};

struct Choice {
  WindowSystemKind kind;
  // For the user, CP932, empty when there is nothing to say: on a Wayland desktop that no
  // backend reaches, what is missing and that only the windows of X11 programs are seen.
  std::string notice;
};

// X11 when the session is X11; on Wayland the first backend that answers of wlroots, KWin and
// GNOME Shell (tried in that order); else X11, through XWayland when DISPLAY is set.
Choice choose_window_system(const Session& session,
                            const std::function<bool(WindowSystemKind)>& answers);

Session current_session();

// How to enable Zorvek's GNOME Shell extension, for the user (CP932).
std::string gnome_extension_advice();

}  // namespace zorvek
