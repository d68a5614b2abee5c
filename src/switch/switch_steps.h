// The part of a switch that acts on the edited environment once it is loaded: close the windows
// of the kill list, then open the entries of the launch list, logging each when logging is on.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/check_item.h"
#include "platform/clock.h"
#include "platform/list_box.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/window_system.h"
#include "switch/activity_log.h"
#include "switch/close_by_title.h"
#include "switch/switch_report.h"

namespace zorvek {

// What the steps of a switch work with.
struct SwitchParts {
  const ListBox& kill_lst;
  const ListBox& active_lst;
  CheckItem& flg_log_mnu;  // "ログを保存する"
  WindowSystem& windows;
  Shell& shell;
  Prompts& prompts;
  Clock& clock;
};

// What a switch acts on outside the lists.
struct SwitchServices {
  CheckItem& flg_log_mnu;  // "ログを保存する"
  WindowSystem& windows;
  Shell& shell;
  Prompts& prompts;
  Clock& clock;
};

// The environment a switch goes to: its name (for the report) and its lists, as they stand.
struct SwitchTarget {
  std::string environment;
  std::vector<std::string> kill;
  std::vector<std::string> launch;
};

// The target made of the list boxes' lines.
SwitchTarget switch_target(std::string environment, const ListBox& kill_lst,
                           const ListBox& active_lst);

// One switch in three steps, so that a program with an event loop can run it while waiting for
// the windows between the first and the last. The lists are taken when the run is made: editing
// them while it waits changes nothing of it.
class SwitchRun {
 public:
  // log_folder: where the day's log lies (empty: the current directory).
  SwitchRun(const SwitchServices& services, SwitchTarget target,
            std::filesystem::path log_folder = {});

  // Opens the day's log when the log switch is on (one that cannot be opened, or later a line that
  // cannot be written whole, switches logging off, and the rest goes on without it); then, for each
  // non-empty kill-list entry in order, asks the first matching window not asked yet to close and
  // writes its close line when the log switch was on as the step began. Starts the bound of the
  // wait.
  void send_close_requests(SteadyNow now = std::chrono::steady_clock::now);
  // Looks whether the asked windows have gone, waiting at most slice; true when nothing is left
  // to wait for (all gone, or the bound is over).
  bool wait(std::chrono::milliseconds slice) { return round_.wait(slice); }
  // For each non-empty launch-list entry in order: opens it (any file-not-found message is
  // dismissed before it goes on), then writes its launch line as the close step does. Closes the
  // log. The report of the whole switch.
  SwitchReport launch_all();
  // No entry is opened from now on, not even by a launch_all already under way (it may be waiting
  // on a message box): the program is ending.
  void stop_launching() { stopped_ = true; }

 private:
  SwitchServices services_;
  std::filesystem::path log_folder_;
  SwitchTarget target_;
  std::optional<ActivityLog> log_;
  CloseRound round_;
  SwitchReport report_;
  bool stopped_ = false;
};

// A whole switch in this process, blocking: the close requests, the wait for the windows (at most
// kCloseWait for all of them together), the launches.
SwitchReport run_switch(const SwitchServices& services, SwitchTarget target,
                        const std::filesystem::path& log_folder = {});
// The same over the list boxes.
SwitchReport close_and_launch(const SwitchParts& parts,
                              const std::filesystem::path& log_folder = {},
                              const std::string& environment = {});

}  // namespace zorvek
