// An in-memory desktop for logic tests: scripted windows, a record of the close requests, and a
// clock of its own that only waiting for windows moves on.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace zorvek {

class FakeWindowSystem : public WindowSystem {
 public:
  // Adds a window below those added before. A window that closes goes away when asked; one that
  // does not stays, as a program that refuses or asks its user first. One that is not askable
  // takes no close request at all.
  void add(WindowId id, std::string title, bool closes = true, bool askable = true);
  // The application id and process the desktop reports for the window.
  void set_owner(WindowId id, const std::string& app_id, std::int64_t pid = 0);
  // Takes the window away, as its program would.
  void remove(WindowId id);
  // From now on no window is listed, for this reason (empty: reachable again).
  void set_unreachable(std::string why) { unreachable_ = std::move(why); }

  std::vector<TopLevelWindow> top_level_windows() override;
  bool request_close(WindowId id) override;
  // Waiting never blocks: it moves now() on by the whole timeout when nothing is gone.
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override;
  std::string unreachable() const override { return unreachable_; }

  // Test helpers.
  const std::vector<WindowId>& close_requests() const { return close_requests_; }
  int enumerations() const { return enumerations_; }
  bool open(WindowId id) const;
  // The time spent waiting for windows, as a steady clock.
  std::chrono::steady_clock::time_point now() const {
    return std::chrono::steady_clock::time_point{} + waited_;
  }
  std::chrono::milliseconds waited() const { return waited_; }
  // Calls of gone_windows that waited.
  int waits() const { return waits_; }

 private:
  struct Window {
    TopLevelWindow window;
    bool closes;
    bool askable;
  };
  std::vector<Window> windows_;  // top first
  std::vector<WindowId> close_requests_;
  int enumerations_ = 0;
  std::chrono::milliseconds waited_{0};
  int waits_ = 0;
  std::string unreachable_;
};

}  // namespace zorvek
