// Zorvek for Windows: switches the desktop from one working set of programs to another in one
// stroke. The tray program and its editor over the same logic as on Linux.
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <functional>
#include <string>

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/console_prompts.h"
#include "cli/running_copy.h"
#include "cli/waiting_handover.h"
#include "editor/command.h"
#include "forms/win32/main_window.h"
#include "ipc/channel.h"
#include "platform/codec.h"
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

  int status = 0;
  zorvek::Win32Prompts prompts([] { return HWND{}; });
  // Else the editor would start without environments and fail at every save without a reason.
  if (const std::string problem = zorvek::settings_folder_problem(ini); !problem.empty()) {
    zorvek::cli::print_error(problem);
    prompts.show_error(problem);
    return static_cast<int>(zorvek::ipc::Status::failed);
  }
  zorvek::run_command(prompts, [&] {
    // Listening from the start, before the start-up question about kept edits: a command given
    // meanwhile waits for the editor instead of going to a second copy.
    zorvek::cli::WaitingHandover handover;
    zorvek::ipc::HandoverServer server(handover);
    std::string error;
    switch (server.listen(ini, error)) {
      case zorvek::ipc::Listening::yes:
        break;
      case zorvek::ipc::Listening::taken:
        // Another copy started at the same moment and answers for the file first.
        status = zorvek::cli::show_running_copy(ini).value_or(0);
        return;
      case zorvek::ipc::Listening::unavailable:
        zorvek::cli::print_error(zorvek::jp("コマンドラインからの操作を受け付けられません: ") +
                                 zorvek::codec::to_cp932(error));
        break;
    }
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
    status = main_frm.run();
    main_frm.FormDestroy();
  });
  return status;
}
