// Zorvek for Windows: switches the desktop from one working set of programs to another in one
// stroke. The tray program and its editor over the same logic as on Linux.
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <functional>
#include <string>

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/editor_copy.h"
#include "cli/running_copy.h"
#include "cli/waiting_handover.h"
#include "forms/win32/main_window.h"
#include "platform/own_executable.h"
#include "platform/system_clock.h"
#include "platform/win32/command_line_arguments.h"
#include "platform/win32/win32_prompts.h"
#include "platform/win32/win32_scheduler.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_window_system.h"
#include "store/settings_location.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::filesystem::path executable = zorvek::own_executable();
  // The arguments come as UTF-8 whatever the code page, so that a name no code page holds
  // reaches the parser whole.
  const zorvek::cli::CommandLine command =
      zorvek::cli::parse_command_line(zorvek::win32::command_line_arguments(), "UTF-8");
  if (auto status = zorvek::cli::run_without_gui(command, executable)) return *status;
  const std::filesystem::path ini = zorvek::settings_path(executable);
  // One tray icon per joutai.INI: a copy already running for it shows its editor instead.
  if (auto status = zorvek::cli::show_running_copy(ini)) return *status;

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  zorvek::Win32Prompts prompts([] { return HWND{}; });
  return zorvek::cli::run_editor_copy(prompts, ini, [&](zorvek::cli::WaitingHandover& handover) {
    zorvek::Win32WindowSystem windows;
    zorvek::Win32Shell shell;
    zorvek::SystemClock clock;
    zorvek::Win32Scheduler scheduler;
    zorvek::MainWindowWin32 main_frm(zorvek::Desktop{windows, shell, clock, &scheduler},
                                     executable);
    zorvek::MainController& controller = main_frm.controller();
    zorvek::cli::RunningCopy running(
        controller, [&] { controller.settei_pop_click(); },
        [&](std::function<void()> step) { main_frm.after_modal_dialogs(std::move(step)); });
    handover.ready(running);
    if (command.action == zorvek::cli::Action::show) {
      controller.settei_pop_click();
    } else if (main_frm.starts_shown()) {
      // On an ordinary start the program goes straight to the tray; a first run shows the editor.
      main_frm.show_and_activate();
    }
    const int status = main_frm.run();
    main_frm.FormDestroy();
    return status;
  });
}
