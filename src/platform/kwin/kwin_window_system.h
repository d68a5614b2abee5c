// The desktop's top-level windows on KDE Plasma (KWin), through small KWin scripts loaded over
// D-Bus.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace zorvek {

// KWin offers no list of windows over D-Bus, but runs scripts handed to it over D-Bus
// (org.kde.KWin /Scripting), and a script may call D-Bus methods. Each operation loads a script
// that lists the windows or closes one, runs it, lets it call the result back to this program's
// own connection, and unloads it. Windows are known to KWin by a UUID that stays the same while
// the window lives; the ids handed out here map to those UUIDs. Plasma 5 and 6 name the list
// differently (clientList, windowList): the script asks for whichever exists.
class KWinWindowSystem : public WindowSystem {
 public:
  // On the session bus, or on the bus at bus_address when it is not empty. prelude: JavaScript
  // run at the start of every script (tests use it to show Plasma 5's KWin under Plasma 6's
  // names).
  explicit KWinWindowSystem(std::string bus_address = {}, std::string prelude = {});
  ~KWinWindowSystem() override;
  KWinWindowSystem(const KWinWindowSystem&) = delete;
  KWinWindowSystem& operator=(const KWinWindowSystem&) = delete;

  // True when KWin runs the scripts and answers.
  bool available();

  // The windows a user sees as windows of programs (normal windows, dialogs and utility windows;
  // not the desktop, panels, menus or notifications), top of KWin's stacking order first. Titles
  // come as CP932 cut to kMaxTitleBytes.
  std::vector<TopLevelWindow> top_level_windows() override;

  // KWin's closeWindow(), as the window's close button.
  bool request_close(WindowId id) override;

  // Asks KWin for the list again every few milliseconds until one of them is missing.
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override;

 private:
  struct Bus;
  struct Listed {
    std::string uuid;
    std::string title;
    std::int64_t pid;
  };
  Bus* bus();
  // The windows, top first, with their UUIDs; nothing when KWin does not answer.
  std::optional<std::vector<Listed>> list();
  WindowId id_for(const std::string& uuid);

  // The script source reporting to the given bus name under token.
  std::string script(const std::string& reply_to, const std::string& token, const char* body,
                     const std::string& uuid = {}) const;

  std::string address_;
  std::string prelude_;
  std::unique_ptr<Bus> bus_;
  std::map<std::string, WindowId> ids_;  // by UUID
  std::map<WindowId, std::string> uuids_;
  WindowId next_id_ = 1;
};

}  // namespace zorvek
