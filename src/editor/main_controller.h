// The main window's behaviour without its widgets: start-up, the tray and the main window's
// visibility, the one-stroke switch, the editing commands, closing, ending the program and the end
// of the desktop session. The GUI forwards its events here; every handler runs as a command, so an
// error is shown and ends only that handler.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/end_state.h"
#include "editor/environment_commands.h"
#include "platform/app_control.h"
#include "platform/check_item.h"
#include "platform/clock.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/name_dialog.h"
#include "platform/prompts.h"
#include "platform/scheduler.h"
#include "platform/selector.h"
#include "platform/shell.h"
#include "platform/tray_menu.h"
#include "platform/window_properties.h"
#include "platform/window_system.h"
#include "store/edited_environment.h"
#include "store/ini_file.h"
#include "switch/switch_report.h"
#include "switch/switch_steps.h"

namespace zorvek {

// The parts of the main window the logic works on.
struct MainView {
  ListBox& handle_lst;
  ListBox& kill_lst;
  ListBox& active_lst;
  Selector& kankyou_cmb;
  Label& count_lbl;
  CheckItem& flg_log_mnu;
  TrayMenu& tray_pop;
  NameDialog& get_name_dlg;
  WindowProperties& properties;
  Prompts& prompts;
  AppControl& app;
};

// What the program acts on outside itself.
struct Desktop {
  WindowSystem& windows;
  Shell& shell;
  Clock& clock;
  // Where a switch waits for the windows it asked to close, the event loop running meanwhile.
  // Without one, a switch runs to its end before the call returns.
  Scheduler* scheduler = nullptr;
};

// What became of a switch asked for: whether it ran (not when cancelled at the save question or
// stopped by an error before closing anything), and what it did.
struct SwitchResult {
  bool ran = false;
  // Not run because an error ended it (shown in the error box), e.g. the save that Yes asked for.
  bool failed = false;
  // Not run because the environment asked for was gone (deleted, or renamed by hand in the file)
  // when the switches before it had finished.
  bool missing = false;
  // Not run because the one who asked for it had given up on it before it began.
  bool dropped = false;
  SwitchReport report;
};
using SwitchDone = std::function<void(const SwitchResult&)>;

class MainController {
 public:
  // executable: the program's own full path; joutai.INI and the help are found from it.
  MainController(const MainView& view, const Desktop& desktop,
                 const std::filesystem::path& executable);
  // The edited environment calls back into this object to save under a new name.
  MainController(const MainController&) = delete;
  MainController& operator=(const MainController&) = delete;

  // The start-up sequence; an error ends it where it happened, and what was done stays.
  void form_create();
  // The close box, "閉じる(&C)" and any close request: the save question, then the window goes
  // to the tray; it is never closed. Returns false when the question was cancelled (also by
  // cancelling the name dialog that Yes opened) or the save failed.
  bool form_close_query();
  // "終了(&E)", "バイバイ": the save question; unless cancelled, the program ends.
  void end_pop_click();
  // The desktop session is ending: the save question and the window settings. Returns whether the
  // session may end: not when the user cancelled, so that unsaved changes are not lost with it.
  // When the session allows no question (may_ask false), it ends as from outside.
  bool end_of_session(bool may_ask);
  // The program is ending: finish a switch still waiting for its windows (those queued are
  // dropped), store the window settings and drop the tray's environment items.
  void form_destroy();

  // Ended from outside (a signal): as at the session's end, but without a question, which no one
  // may be there to answer. The window settings are stored, unsaved changes are kept aside for
  // the next start, and the program ends.
  void end_from_outside();
  // Notes what an end from outside would keep; the GUI calls it whenever it is idle.
  void note_end_state();
  // The program is being ended without running any more of its loop (its display is gone):
  // stores what note_end_state noted last, touching no widget and asking nothing.
  void end_abruptly() noexcept;

  // The user chose another environment from the selector's list.
  void kankyou_cmb_change();
  // Enter in the selector's text field on a text that names no entry (typing alone does nothing):
  // the save question, then the selector's current entry is loaded again; the typed text stays.
  void kankyou_cmb_typed();

  // A tray environment item: the one-stroke switch to the selector's entry tag (switch_to its
  // name).
  void switch_kankyou(int tag, SwitchDone done = {});
  // The one-stroke switch to the environment name (same_kankyou_name). The windows are asked to
  // close, then the switch waits for them (at most kCloseWait, all together) with the event loop
  // running, then launches. A switch asked for while another runs (waits on the windows or on a
  // message box) is queued and runs when that one has finished: the environment itself is
  // queued, so that it follows a rename, and one gone meanwhile is told in a notification and
  // runs nothing. Once the program is to end, queued switches are dropped and none starts. done,
  // when given, is called once the switch has finished or was dropped. A switch that did not go
  // as asked ends with a notification; one that ran marks its environment in the tray menu and
  // the tooltip. still_wanted, when given, tells whether the one who asked for it still waits for
  // it: one no longer wanted when its turn comes is dropped, one no longer wanted by its end says
  // so in the notification.
  void switch_to(const std::string& name, SwitchDone done = {},
                 std::function<bool()> still_wanted = {});
  // Whether a switch runs or waits in the queue.
  bool switching() const { return switching_ || !queued_.empty(); }
  // The tag of the tray item for the environment a user means by name, or -1.
  int environment_tag(const std::string& name) const;
  // Rebuilds the tray's environment items from the selector.
  void make_kankyou_items();

  // joutai.INI may have changed on disk: the selector and the tray menu list what it now holds,
  // and the edited environment keeps its unsaved changes (follow_settings_file). Whatever the
  // form learns of a change calls it, when none of the program's dialogs is open.
  void follow_settings_file();

  // "リスト更新": the open-window list read afresh.
  void get_list_btnClick();
  // The user changed the open-window list's selection: count_lbl shows the number (from 1) of
  // the lowest selected line.
  void handle_lstClick();

  // The minimize button: the main window goes to the tray, then the save question.
  void tray_icon_minimize();
  // A double-click on the tray icon.
  void tray_icon_restore();
  // "設定" in the tray menu.
  void settei_pop_click();
  // "ヘルプ".
  void help_click();

  // The environment commands: "環境作成", "環境名の変更", "環境に名前を付けて保存", "環境の保存",
  // "環境削除".
  void make_kankyou_click();
  void change_kankyouname();
  void saveas_kankyou();
  void save_kankyou();
  void delete_kankyou();

  // The kill list: the add button and a drop from the open-window list (the GUI accepts only
  // drags that kill_lstDragOver allows), "削除", "並び替え", "編集" (also a double-click),
  // "プロセス終了" on the kill list and "プロセス終了" on the open-window list.
  void add_titles();
  void delete_kill();
  void sort_kill();
  void edit_kill();
  void kill_process();
  void kill_kidou();

  // Adding without drag and drop: Enter on the open-window list, an entry typed for either list,
  // files chosen for the launch list (UTF-8). What was added becomes the selection.
  void add_titles_by_key();
  void input_kill();
  void input_active();
  void add_active_files(const std::vector<std::string>& utf8_paths);

  // Files dropped anywhere on the main window, as the system names them (UTF-8), in the order
  // given.
  void drop_files(const std::vector<std::string>& utf8_paths);
  // The launch list: "起動", "並び替え", "編集" (also a double-click), "削除".
  void action_active();
  void sort_active();
  void edit_active();
  void delete_active();

  // "検索" and "次候補検索" in the open-window list.
  void search();
  void next_search();

  // Whether the main window is to stay on screen after start-up (first run).
  bool hide_done_flg() const { return hide_done_flg_; }
  EditedEnvironment& edited() { return edited_; }
  IniFile& joutai_ini() { return joutai_ini_; }
  Prompts& prompts() { return view_.prompts; }

 private:
  // False when an error ended body.
  bool command(const std::function<void()>& body);
  EnvironmentParts environment_parts();

  // The switches asked for, run one after the other.
  void start_switches();
  // The program is to end: those queued hear that they did not run.
  void drop_queued();
  void poll_switch();
  void finish_switch();
  // The environment last switched to, marked in the tray menu and named in the tooltip; nothing
  // marked and the plain tooltip when there is none.
  void mark_switched(std::optional<std::string> name);
  // The environment old_name was renamed to new_name, or deleted (no new name): the mark follows
  // it when it was the one last switched to.
  void follow_marked(const std::string& old_name, const std::optional<std::string>& new_name);

  MainView view_;
  Desktop desktop_;
  std::filesystem::path executable_;
  IniFile joutai_ini_;
  EditedEnvironment edited_;
  bool hide_done_flg_ = false;
  bool switching_ = false;
  struct QueuedSwitch {
    std::string name;
    SwitchDone done;
    std::function<bool()> still_wanted;
  };
  std::deque<QueuedSwitch> queued_;
  std::unique_ptr<SwitchRun> run_;
  SwitchDone run_done_;
  std::function<bool()> run_still_wanted_;
  std::optional<std::string> switched_;
  // Set once an end from outside has stored what it keeps.
  bool ended_ = false;
  // Set once the user chose to end the program: no further switch starts.
  bool quitting_ = false;
  // What note_end_state noted last; nothing before start-up is through.
  std::optional<EndState> end_state_;
};

}  // namespace zorvek
