#include "platform/window_system_factory.h"

#include "platform/gnome/gnome_window_system.h"
#include "platform/kwin/kwin_window_system.h"
#include "platform/wayland/wlr_window_system.h"
#include "platform/window_system_choice.h"
#include "platform/x11/x11_window_system.h"

namespace zorvek {

SessionWindowSystem::SessionWindowSystem() {
  std::unique_ptr<WlrWindowSystem> wlr;
  std::unique_ptr<KWinWindowSystem> kwin;
  std::unique_ptr<GnomeWindowSystem> gnome;
  const Choice choice = choose_window_system(current_session(), [&](WindowSystemKind kind) {
    switch (kind) {
      case WindowSystemKind::wlroots:
        wlr = std::make_unique<WlrWindowSystem>();
        return wlr->available();
      case WindowSystemKind::kwin:
        kwin = std::make_unique<KWinWindowSystem>();
        return kwin->available();
      case WindowSystemKind::gnome:
        gnome = std::make_unique<GnomeWindowSystem>();
        return gnome->available();
      case WindowSystemKind::x11:
        break;
    }
    return false;
  });
  kind_ = choice.kind;
  notice_ = choice.notice;
  switch (kind_) {
    case WindowSystemKind::wlroots:
      chosen_ = std::move(wlr);
      break;
    case WindowSystemKind::kwin:
      chosen_ = std::move(kwin);
      break;
    case WindowSystemKind::gnome:
      chosen_ = std::move(gnome);
      break;
    default:
      chosen_ = std::make_unique<X11WindowSystem>();
      break;
  }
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

}  // namespace zorvek
