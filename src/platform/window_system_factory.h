// The one place that picks how the desktop's windows are reached in this session.
#pragma once

#include <memory>

#include "platform/window_system.h"

namespace zorvek {

// The window system of the current session: X11 where a display is set. Where none answers, one
// that lists no windows (a switch then closes nothing and opens its launch list all the same).
std::unique_ptr<WindowSystem> open_window_system();

}  // namespace zorvek
