// The desktop's top-level windows on GNOME Shell, through Zorvek's own GNOME Shell extension.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system.h"

typedef struct _GDBusConnection GDBusConnection;

namespace zorvek {

// GNOME Shell offers no way for another program to list or close windows; the extension shipped
// with Zorvek (share/gnome-shell/extensions) does, as the object /org/zorvek/Windows on the
// shell's connection (org.gnome.Shell). The ids are the shell's own window ids.
class GnomeWindowSystem : public WindowSystem {
 public:
  // On the session bus, or on the bus at bus_address when it is not empty.
  explicit GnomeWindowSystem(std::string bus_address = {});
  ~GnomeWindowSystem() override;
  GnomeWindowSystem(const GnomeWindowSystem&) = delete;
  GnomeWindowSystem& operator=(const GnomeWindowSystem&) = delete;

  // True when the shell runs with the extension enabled.
  bool available();

  // Windows of programs (normal, dialogs, utility windows), top of the stacking order first;
  // titles as CP932 cut to kMaxTitleBytes; with each window's process, unless the extension is
  // one from an older Zorvek that does not tell it.
  std::vector<TopLevelWindow> top_level_windows() override;

  // The window's close, as its close button; false for a window without one.
  bool request_close(WindowId id) override;

  // Asks the extension for the list again every few milliseconds until one of them is missing.
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override;

  // When the extension did not answer the last listing (disabled, removed, the shell gone).
  std::string unreachable() const override;

 private:
  struct Listed {
    WindowId id;
    std::string title;  // UTF-8
    std::int64_t pid;   // 0 when not known
  };
  GDBusConnection* bus();
  std::optional<std::vector<Listed>> list();

  std::string address_;
  GDBusConnection* bus_ = nullptr;
  // The extension answers the listing without processes only (one from an older Zorvek).
  bool older_extension_ = false;
  bool answered_ = true;  // the last listing had an answer
};

}  // namespace zorvek
