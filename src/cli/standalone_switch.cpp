#include "cli/standalone_switch.h"

#include "cli/console_prompts.h"
#include "platform/codec.h"
#include "platform/system_clock.h"
#ifdef _WIN32
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_window_system.h"
#else
#include "platform/gio/gio_shell.h"
#include "platform/window_system_factory.h"
#endif
#include "switch/environment_switch.h"
#include "switch/switch_report.h"

namespace zorvek::cli {

ipc::Reply switch_here(const IniFile& ini, const std::string& name) {
#ifdef _WIN32
  Win32WindowSystem windows;
  Win32Shell shell;
#else
  // Without a desktop it reaches no windows: the launch list is opened all the same.
  SessionWindowSystem windows;
  GioShell shell;
#endif
  SystemClock clock;
  ConsolePrompts prompts;
  ipc::Reply reply;
  const auto report = switch_in_process(ini, name, windows, shell, prompts, clock);
  if (!report) {
    reply.status = ipc::Status::unknown_name;
    reply.message = jp("環境「") + name + jp("」はありません");
    return reply;
  }
  reply.report = report_lines(*report);
  // The report's last lines say why; what the kill list names may be open still.
  if (!report->windows_unreachable.empty()) reply.status = ipc::Status::failed;
  return reply;
}

}  // namespace zorvek::cli
