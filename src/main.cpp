// Zorvek: switches the desktop from one working set of programs to another in one stroke.
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QSessionManager>
#include <QSystemTrayIcon>

#include "cli/console.h"
#include "cli/editor_copy.h"
#include "cli/running_copy.h"
#include "cli/waiting_handover.h"
#include "forms/qt/Main.h"
#include "ipc/address.h"
#include "platform/codec.h"
#include "platform/gio/gio_shell.h"
#include "platform/gio/session_bus.h"
#include "platform/own_executable.h"
#include "platform/posix/open_files.h"
#include "platform/qt/after_modal_dialogs.h"
#include "platform/qt/desktop_notice.h"
#include "platform/qt/outside_end.h"
#include "platform/qt/own_windows.h"
#include "platform/qt/qt_prompts.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/settings_file_watch.h"
#include "platform/system_clock.h"
#include "platform/window_system_factory.h"
#include "store/settings_location.h"

int main(int argc, char** argv) {
  // Before the toolkit or GIO first asks for the session bus.
  if (!zorvek::ipc::session_bus_configured()) zorvek::forbid_bus_autolaunch();
  zorvek::raise_open_file_limit();
  const std::filesystem::path executable = zorvek::own_executable();
  const zorvek::cli::CommandLine command =
      zorvek::cli::parse_command_line({argv + 1, argv + argc}, zorvek::codec::locale_encoding());
  if (auto status = zorvek::cli::run_without_gui(command, executable)) return *status;

  QApplication app(argc, argv);
  // One tray icon per joutai.INI: a copy already running for it shows its editor instead.
  if (auto status = zorvek::cli::show_running_copy(zorvek::settings_path(executable))) {
    return *status;
  }
  QApplication::setApplicationName(QStringLiteral("Zorvek"));
  // Closing the last window only sends it to the tray; the exit commands end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  QFont font(QStringList{QStringLiteral("MS PGothic"), QString::fromUtf8("ＭＳ Ｐゴシック"),
                         QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(12);
  QApplication::setFont(font);

  zorvek::QtPrompts prompts(nullptr);
  return zorvek::cli::run_editor_copy(
      prompts, zorvek::settings_path(executable), [&](zorvek::cli::WaitingHandover& handover) {
        zorvek::SessionWindowSystem desktop_windows;
        zorvek::OwnWindowsFirst windows(desktop_windows,
                                        zorvek::claim_own_windows(desktop_windows.kind()));
        zorvek::GioShell shell;
        zorvek::SystemClock clock;
        zorvek::QtScheduler scheduler(&app);

        zorvek::Tmain_frm main_frm(zorvek::Desktop{windows, shell, clock, &scheduler}, executable,
                                   QSystemTrayIcon::isSystemTrayAvailable());
        zorvek::MainController& controller = main_frm.controller();
        zorvek::cli::RunningCopy running(
            controller, [&] { controller.settei_pop_click(); },
            [&](std::function<void()> step) {
              zorvek::after_modal_dialogs(&main_frm, std::move(step));
            });
        handover.ready(running);
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &main_frm,
                         [&](QSessionManager& manager) {
                           // Without leave to interact, a question could hang the session's end.
                           if (!controller.end_of_session(manager.allowsInteraction())) {
                             manager.cancel();
                           }
                         });
        // joutai.INI edited or replaced by hand while the program runs: the menus follow it, once
        // the program's own dialogs are closed.
        zorvek::SettingsFileWatch settings_watch(controller.joutai_ini().path(), [&] {
          zorvek::after_modal_dialogs(&main_frm, [&] { controller.follow_settings_file(); });
        });
        // Signals and the loss of the display end it without losing the unsaved edits.
        zorvek::OutsideEnd outside_end(controller);
        zorvek::tell_when_first_shown(&main_frm, desktop_windows.notice());
        if (command.action == zorvek::cli::Action::show) {
          controller.settei_pop_click();
        } else if (main_frm.starts_shown()) {
          // On an ordinary start the program goes straight to the tray.
          main_frm.show();
          // Started by the user to edit (a first run, no tray): the keys go to it.
          main_frm.activateWindow();
        }
        QApplication::exec();
        main_frm.FormDestroy();
        return 0;
      });
}
