/*
 * Runs a switch in three steps, all filling one SwitchReport. The kill and launch lists are first
 * copied from the list boxes into a target. A SwitchRun then asks matching windows to close and
 * starts the close round's wait, and launch_all opens each launch entry. The day's log is opened
 * in the close step and held in log_ until launch_all closes it. A failed open or write unchecks
 * the log menu item, and that unchecked item is also what keeps later steps from writing.
 * run_switch drives the steps in order, blocking.
 */
#include "switch/switch_steps.h"

#include "switch/launch_entry.h"

namespace zorvek {

namespace {

// Lines come in list order and empty ones are dropped, so a list with no lines gives an empty
// vector.
std::vector<std::string> non_empty_lines(const ListBox& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.count(); ++i) {
    std::string line = list.line(i);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

// A log that cannot be opened, or cannot be written whole (a full disk), switches logging off;
// the switch goes on without it.
void stop_logging(CheckItem& flg_log_mnu, ActivityLog*& log, SwitchReport& report) {
  // Unchecking the item is what later checks test, so no further line is written in this run. Only
  // the caller's pointer is cleared here, not log_.
  flg_log_mnu.set_checked(false);
  report.log_failed = true;
  log = nullptr;
}

LaunchOutcome launch_outcome(OpenResult result) {
  switch (result) {
    case OpenResult::ok:
      return LaunchOutcome::opened;
    case OpenResult::not_found:
      return LaunchOutcome::missing;
    case OpenResult::no_application:
      return LaunchOutcome::no_application;
    case OpenResult::failed:
      break;
  }
  // OpenResult::failed, and any value outside the listed cases, is reported as failed.
  return LaunchOutcome::failed;
}

}  // namespace

SwitchTarget switch_target(std::string environment, const ListBox& kill_lst,
                           const ListBox& active_lst) {
  return {std::move(environment), non_empty_lines(kill_lst), non_empty_lines(active_lst)};
}

SwitchRun::SwitchRun(const SwitchServices& services, SwitchTarget target,
                     std::filesystem::path log_folder)
    : services_(services),
      log_folder_(std::move(log_folder)),
      target_(std::move(target)),
      round_(services.windows) {
  report_.environment = target_.environment;
}

void SwitchRun::send_close_requests(SteadyNow now) {
  ActivityLog* to = nullptr;
  if (services_.flg_log_mnu.checked()) {
    log_ = ActivityLog::open(services_.clock.local_now(), log_folder_);
    if (log_) {
      to = &*log_;
    } else {
      stop_logging(services_.flg_log_mnu, to, report_);
    }
  }
  for (const std::string& entry : target_.kill) {
    if (entry.empty()) continue;
    report_.kills.push_back(round_.close_by_title(entry));
    report_.windows_unreachable = services_.windows.unreachable();
    // The line is written whether a window was reached or not.
    if (to != nullptr && !to->write_close(entry, services_.clock.local_now())) {
      stop_logging(services_.flg_log_mnu, to, report_);
    }
  }
  round_.start_wait(std::move(now));
}

SwitchReport SwitchRun::launch_all() {
  round_.settle(report_.kills);
  // A log is written to only if it was opened and the item is still checked. A failed write in the
  // close step unchecks it, so nothing more is written here.
  ActivityLog* to = log_ && services_.flg_log_mnu.checked() ? &*log_ : nullptr;
  for (const std::string& entry : target_.launch) {
    if (entry.empty()) continue;
    // Named in the report, so that whoever asked knows what is not open.
    if (stopped_) {
      report_.launches.push_back({entry, LaunchOutcome::not_started});
      continue;
    }
    const OpenResult result = launch_entry(services_.shell, services_.prompts, entry);
    report_.launches.push_back({entry, launch_outcome(result)});
    if (to != nullptr && !to->write_launch(entry, services_.clock.local_now())) {
      stop_logging(services_.flg_log_mnu, to, report_);
    }
  }
  // Closes the day's log once every launch line is written.
  log_.reset();
  return report_;
}

SwitchReport run_switch(const SwitchServices& services, SwitchTarget target,
                        const std::filesystem::path& log_folder) {
  SwitchRun run(services, std::move(target), log_folder);
  run.send_close_requests();
  // Each call waits at most kCloseWait. The loop ends once wait reports nothing left, or once the
  // bound started by send_close_requests is over.
  while (!run.wait(kCloseWait)) {
  }
  return run.launch_all();
}

SwitchReport close_and_launch(const SwitchParts& parts, const std::filesystem::path& log_folder,
                              const std::string& environment) {
  return run_switch({parts.flg_log_mnu, parts.windows, parts.shell, parts.prompts, parts.clock},
                    switch_target(environment, parts.kill_lst, parts.active_lst), log_folder);
}

}  // namespace zorvek
