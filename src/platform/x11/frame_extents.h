// The window manager's frame around a window of this program, known before the window is shown:
// so that the window can be placed with its title bar on the screen.
#pragma once

#include <cstdint>
#include <optional>

namespace zorvek {

struct FrameExtents {
  int left, right, top, bottom;  // in pixels of the screen
};

// Asks the window manager what frame it will put around window (an unmapped window of this
// program) and waits a moment for the answer. Nothing when the display cannot be reached or the
// window manager does not say.
std::optional<FrameExtents> frame_extents(std::uint64_t window);

}  // namespace zorvek
