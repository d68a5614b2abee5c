// The main window, Win32: the editor of environments, with the tray icon and its menu. A thin
// view, as the Qt form is: it makes the controls, the menus and the keys, lays them out from the
// window's size and the display's scaling, and hands every event to MainController.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/kill_targets.h"
#include "editor/main_controller.h"
#include "forms/win32/name_dialog.h"
#include "forms/win32/version_dialog.h"
#include "platform/win32/settings_file_watch.h"
#include "platform/win32/tray_icon.h"
#include "platform/win32/win32_list_box.h"
#include "platform/win32/win32_menu_items.h"
#include "platform/win32/win32_prompts.h"
#include "platform/win32/win32_selector.h"
#include "store/window_settings.h"

namespace zorvek {

class MainWindowWin32 : private WindowProperties, private AppControl {
 public:
  MainWindowWin32(const Desktop& desktop, const std::filesystem::path& executable);
  ~MainWindowWin32() override;
  MainWindowWin32(const MainWindowWin32&) = delete;
  MainWindowWin32& operator=(const MainWindowWin32&) = delete;

  MainController& controller() { return *controller_; }
  HWND hwnd() const { return hwnd_; }
  // Whether the window is to be shown after start-up.
  bool starts_shown() const;
  // Shows the window and gives it the keys.
  void show_and_activate();
  // Runs the message loop until the program is told to end; returns its exit status.
  int run();
  // The program is ending: stores the window settings.
  void FormDestroy();
  // Runs step at once when none of the program's modal dialogs, message boxes or menus is open,
  // else once none is (looked at a few times a second), in the order asked: a request from
  // outside must not change the lists under an entry being edited or a question being answered.
  void after_modal_dialogs(std::function<void()> step);

 private:
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK control_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR id, DWORD_PTR data);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_control(HWND control, UINT message, WPARAM wparam, LPARAM lparam, bool& done);
  // Keys that belong to the control with the focus, taken before the dialog keys: true when
  // taken.
  bool take_key(const MSG& msg);

  void build_controls();
  void build_menus();
  void build_keys();
  void build_commands();
  // Fonts, list line heights and the layout for the window's dots per inch.
  void apply_dpi(UINT dpi);
  void layout();
  struct Minimum {
    int width;
    int height;
    int upper;
    int lower;
  };
  Minimum minimum() const;
  int px(int dots_at_96) const { return MulDiv(dots_at_96, static_cast<int>(dpi_), 96); }
  int dots(int pixels) const { return MulDiv(pixels, 96, static_cast<int>(dpi_)); }
  // Gives the window its place and size when first shown: the stored size within the work area.
  void place_window();
  void run_command_id(UINT id);
  void popup(HMENU menu, HWND control, LPARAM at);
  void open_tray_menu();
  void mark_kill_targets();
  // The tip of the kill-list entry under the mouse: the entry and the window it would close.
  std::wstring kill_entry_tip() const;
  void marks_later();
  void choose_active_files();
  void take_dropped_files(HDROP drop);
  void kankyou_entered();
  // A drag of titles from the open-window list, which only the kill list takes.
  void begin_title_drag();
  void end_title_drag(bool drop);
  bool over_kill_list() const;
  HWND owner_for_dialogs() const;
  bool modal_dialog_open() const;
  void run_after_modal_dialogs();
  // While the window is shown the kill list's marks follow the desktop's windows, listed again now
  // and then (nothing tells of changes).
  void follow_windows(bool on);
  void on_timer(UINT_PTR id);

  // The sizes the window has now, as the settings keep them: the whole window, at 96 dpi.
  WindowSizes sizes_now() const;
  // Shown, placed, and neither maximized nor minimized.
  bool shown_normal() const;
  // The window shown in the normal state has new sizes: the user's, unless the program gave them.
  void note_given_sizes();
  // How the window is to be shown: maximized the first time when it was so at the last end.
  int show_command(bool first) const;

  // WindowProperties: the sizes are those the user gave the window, else those read at start.
  int property(WindowProperty p) const override;
  void set_property(WindowProperty p, int value) override;
  // AppControl
  bool tray_available() const override { return true; }
  void minimize_main_window() override;
  void show_main_window() override;
  void hide_main_window() override;
  void restore_main_window() override;
  void quit() override;
  void set_tray_tip(const std::string& text) override;
  void notify(const std::string& title, const std::string& text) override;

  std::filesystem::path executable_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = 96;
  HFONT font_ = nullptr;
  HFONT title_font_ = nullptr;
  HFONT count_font_ = nullptr;
  HWND Panel1 = nullptr;
  HWND Label1 = nullptr;
  HWND kankyou_cmb = nullptr;
  HWND active_gbx = nullptr;
  HWND active_lst = nullptr;
  HWND kill_gbx = nullptr;
  HWND handle_lbl = nullptr;
  HWND line_lbl = nullptr;
  HWND count_lbl = nullptr;
  HWND handle_lst = nullptr;
  HWND kill_sbtn = nullptr;
  HWND kill_lbl = nullptr;
  HWND kill_lst = nullptr;
  HWND tips_ = nullptr;

  HMENU menu_bar_ = nullptr;
  HMENU settings_menu_ = nullptr;  // N3
  HMENU itiran_pop = nullptr;
  HMENU kill_lst_pop = nullptr;
  HMENU active_lst_pop = nullptr;
  HMENU kankyou_pop = nullptr;
  HMENU tray_pop = nullptr;
  HACCEL keys_ = nullptr;
  std::map<UINT, std::function<void()>> commands_;

  // The settings' sizes (at 96 dpi) and state, and the sizes the user has given the window.
  KeptWindowSettings kept_;
  // The kill group's height in pixels, kept when the window is resized; the splitter moves it.
  int kill_height_ = 0;
  // Where the splitter's bar is, from the last layout, in pixels.
  int split_top_ = 0;
  int active_height_ = 0;
  bool placed_ = false;
  bool splitting_ = false;
  int split_grab_ = 0;
  bool dragging_titles_ = false;
  bool marks_due_ = false;
  std::vector<std::string> dropped_;
  int tip_line_ = -1;
  std::wstring tip_text_;

  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<ListedWindows> listed_windows_;
  std::unique_ptr<Win32ListBox> handle_box_;
  std::unique_ptr<Win32ListBox> kill_box_;
  std::unique_ptr<Win32ListBox> active_box_;
  std::unique_ptr<Win32Selector> selector_;
  std::unique_ptr<Win32Label> count_label_;
  std::unique_ptr<Win32CheckItem> log_item_;
  std::unique_ptr<Win32TrayMenu> tray_menu_;
  std::unique_ptr<Win32Prompts> prompts_;
  std::unique_ptr<NameDialogWin32> get_name_dlg;
  std::unique_ptr<VersionDialogWin32> About_dlg;
  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Win32SettingsFileWatch> settings_watch_;
  std::deque<std::function<void()>> after_modal_;
};

}  // namespace zorvek
