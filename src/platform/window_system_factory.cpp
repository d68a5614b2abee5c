/*
 * Builds the session's window system once, at construction, and forwards every call to it. The
 * choice callback constructs each Wayland backend in turn and keeps the first one whose
 * available() is true. When the choice falls back to X11, an X11 backend is put in chosen_, so
 * chosen_ is always set once construction ends.
 */
#include "platform/window_system_factory.h"

#include "platform/gnome/gnome_window_system.h"
#include "platform/kwin/kwin_window_system.h"
#include "platform/wayland/wlr_window_system.h"
#include "platform/window_system_choice.h"
#include "platform/x11/x11_window_system.h"

namespace zorvek {

SessionWindowSystem::SessionWindowSystem() {
  // The first backend that answers is kept.
  const auto keep_if_available = [this](auto system) {
    if (!system->available()) return false;
    // A backend that does not answer is destroyed when the lambda returns.
    chosen_ = std::move(system);
    return true;
  };
  const Choice choice = choose_window_system(current_session(), [&](WindowSystemKind kind) {
    switch (kind) {
      case WindowSystemKind::wlroots:
        return keep_if_available(std::make_unique<WlrWindowSystem>());
      case WindowSystemKind::kwin:
        return keep_if_available(std::make_unique<KWinWindowSystem>());
      case WindowSystemKind::gnome:
        return keep_if_available(std::make_unique<GnomeWindowSystem>());
      case WindowSystemKind::x11:
        break;
    }
    return false;
  });
  kind_ = choice.kind;
  notice_ = choice.notice;
  if (kind_ == WindowSystemKind::x11) chosen_ = std::make_unique<X11WindowSystem>();
}

SessionWindowSystem::~SessionWindowSystem() = default;

std::vector<TopLevelWindow> SessionWindowSystem::top_level_windows() {
  return chosen_->top_level_windows();
}

bool SessionWindowSystem::request_close(WindowId id) {
  return chosen_->request_close(id);
}

std::vector<WindowId> SessionWindowSystem::gone_windows(const std::vector<WindowId>& ids,
                                                        std::chrono::milliseconds timeout) {
  return chosen_->gone_windows(ids, timeout);
}

std::string SessionWindowSystem::unreachable() const {
  // The choice's notice takes precedence over the backend's own reason, so on a Wayland desktop no
  // backend reaches, the user learns why even while X11 windows are listed.
  return notice_.empty() ? chosen_->unreachable() : notice_;
}

}  // namespace zorvek
