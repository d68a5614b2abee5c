#include "platform/window_system_factory.h"

#include <cstdlib>

#include "platform/x11/x11_window_system.h"

namespace zorvek {

namespace {

class NoWindows : public WindowSystem {
 public:
  std::vector<TopLevelWindow> top_level_windows() override { return {}; }
  void request_close(WindowId) override {}
};

bool set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::unique_ptr<WindowSystem> open_window_system() {
  if (set("DISPLAY")) return std::make_unique<X11WindowSystem>();
  return std::make_unique<NoWindows>();
}

}  // namespace zorvek
