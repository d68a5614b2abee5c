// What a switch did, entry by entry: shown by the tray as a notification when something did not go
// as asked, and printed by the command line.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace zorvek {

enum class CloseOutcome {
  closed,      // the window went within the bound
  still_open,  // asked, but still there when the bound was over
  not_asked,   // the window cannot be asked politely (it takes no close request): left open
  no_match,    // no window, not asked before in the round, matched the entry
  asked,       // asked; not (yet) known whether it went
};

struct KillReport {
  std::string entry;  // the kill-list entry, CP932
  std::string title;  // the title of the window it reached; empty for no_match
  WindowId window = 0;
  CloseOutcome outcome = CloseOutcome::no_match;
  bool operator==(const KillReport&) const = default;
};

enum class LaunchOutcome {
  opened,          // handed to the desktop
  missing,         // the file does not exist
  no_application,  // nothing is set to open its type
  failed,          // any other failure (not allowed, could not be started, ...)
};

struct LaunchReport {
  std::string entry;  // the launch-list entry, CP932
  LaunchOutcome outcome = LaunchOutcome::opened;
  bool operator==(const LaunchReport&) const = default;
};

struct SwitchReport {
  std::string environment;  // CP932
  std::vector<KillReport> kills;
  std::vector<LaunchReport> launches;
  // The day's log was to be written but could not be opened or written whole.
  bool log_failed = false;

  // Every window reached has gone and every entry was opened. An entry that matched no window
  // went as asked: what it names is not open, which is what the switch is for.
  bool went_as_asked() const;
};

// One CP932 line per entry, kill entries first, in list order, e.g.
// "終了 メモ帳: 「無題 - メモ帳」を閉じました".
std::vector<std::string> report_lines(const SwitchReport& report);

// The notification for a switch that did not go as asked or could not write its log: a CP932
// title naming the environment and a text made of the lines of the entries that did not go as
// asked (and of the log). Empty texts for a clean switch.
struct ReportSummary {
  std::string title;
  std::string text;
};
ReportSummary report_summary(const SwitchReport& report);

// The notification for a switch whose command was given up (Ctrl+C) after the switch had begun:
// it was carried out to the end all the same, and every line of its report is told here, since
// no one reads the command's output.
ReportSummary given_up_summary(const SwitchReport& report);

}  // namespace zorvek
