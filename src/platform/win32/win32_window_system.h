// The desktop's top-level windows on Windows: every window EnumWindows reports, hidden ones too
// (programs that live in the tray keep hidden windows, and closing those is what users ask for).
#pragma once

#include <chrono>
#include <unordered_map>
#include <vector>

#include "platform/window_system.h"

namespace zorvek {

class Win32WindowSystem : public WindowSystem {
 public:
  // In EnumWindows' order, the top of the Z-order first, each with its process. Titles come as
  // CP932 cut to kMaxTitleBytes.
  std::vector<TopLevelWindow> top_level_windows() override;
  // Posts WM_CLOSE and returns at once, so that a window whose program never reads its messages
  // cannot hold the caller. A window of the calling thread (one of the program's own) gets it
  // in-process instead, before this returns, as the original's synchronous message did.
  bool request_close(WindowId id) override;
  // A window asked is gone once it is destroyed, or hidden or minimised since its request; any
  // other window once it no longer exists.
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override;
  void stop_watching(const std::vector<WindowId>& ids) override {
    for (const WindowId id : ids) asked_.erase(id);
  }

 private:
  // How a window looked when it was asked to close.
  struct AskedState {
    bool shown;
    bool minimised;
  };
  bool gone(WindowId id) const;

  std::unordered_map<WindowId, AskedState> asked_;
};

}  // namespace zorvek
