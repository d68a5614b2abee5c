// The desktop's windows as the program sees them: a close request that reaches one of this
// program's own windows is delivered at once, in-process, as it would be by a synchronous window
// message; every other window goes to the desktop's window system.
#pragma once

#include "platform/window_system.h"

namespace zorvek {

class OwnWindowsFirst : public WindowSystem {
 public:
  explicit OwnWindowsFirst(WindowSystem& desktop) : desktop_(desktop) {}

  std::vector<TopLevelWindow> top_level_windows() override;
  // An own window is closed before this returns (the main window goes to the tray instead).
  bool request_close(WindowId id) override;
  // An own window is gone once it is hidden or destroyed: that is known at once. When asked about
  // own windows only and none is gone, the call sleeps out the timeout, the event loop held: they
  // could not go sooner, since they change only through that loop.
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override;

 private:
  WindowSystem& desktop_;
};

}  // namespace zorvek
