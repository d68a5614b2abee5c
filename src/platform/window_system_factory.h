// The window system of the session the program runs in: one place chooses it, the logic never
// knows which it is.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window_system.h"
#include "platform/window_system_choice.h"

namespace zorvek {

// The desktop's window system, chosen at construction from the current session.
class SessionWindowSystem : public WindowSystem {
 public:
  SessionWindowSystem();
  ~SessionWindowSystem() override;

  WindowSystemKind kind() const { return kind_; }
  const std::string& notice() const { return notice_; }

  std::vector<TopLevelWindow> top_level_windows() override;
  bool request_close(WindowId id) override;
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override;
  void stop_watching(const std::vector<WindowId>& ids) override { chosen_->stop_watching(ids); }
  void follow_changes(bool on) override { chosen_->follow_changes(on); }
  int change_descriptor() const override { return chosen_->change_descriptor(); }
  bool changed() override { return chosen_->changed(); }
  // On a Wayland desktop no backend reaches, the notice: the desktop's own windows are out of
  // reach even when those of X11 programs are listed.
  std::string unreachable() const override;

 private:
  std::unique_ptr<WindowSystem> chosen_;
  WindowSystemKind kind_ = WindowSystemKind::x11;
  std::string notice_;
};

}  // namespace zorvek
