// Zorvek for Windows: switches the desktop from one working set of programs to another in one
// stroke. The tray program and its editor over the same logic as on Linux.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include <filesystem>
#include <string>

#include "editor/command.h"
#include "forms/win32/main_window.h"
#include "platform/system_clock.h"
#include "platform/win32/win32_prompts.h"
#include "platform/win32/win32_scheduler.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_window_system.h"

namespace {

std::filesystem::path own_executable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::filesystem::path executable = own_executable();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // The file dialog and drag and drop want OLE on the thread that shows them.
  const bool ole = SUCCEEDED(OleInitialize(nullptr));

  int status = 0;
  zorvek::Win32Prompts prompts([] { return HWND{}; });
  zorvek::run_command(prompts, [&] {
    zorvek::Win32WindowSystem windows;
    zorvek::Win32Shell shell;
    zorvek::SystemClock clock;
    zorvek::Win32Scheduler scheduler;
    zorvek::MainWindowWin32 main_frm(zorvek::Desktop{windows, shell, clock, &scheduler},
                                     executable);
    // On an ordinary start the program goes straight to the tray; a first run shows the editor.
    if (main_frm.starts_shown()) main_frm.show_and_activate();
    status = main_frm.run();
    main_frm.FormDestroy();
  });
  if (ole) OleUninitialize();
  return status;
}
