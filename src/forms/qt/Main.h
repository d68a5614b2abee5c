// Tmain_frm: the main window, the editor of environments, with the tray icon and its menu. A thin
// view: it builds the widgets, the actions and the menus, lays them out, and hands every event to
// MainController.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QSocketNotifier>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "editor/kill_targets.h"
#include "editor/main_controller.h"
#include "forms/qt/about_dlg.h"
#include "forms/qt/get_name_dlg.h"
#include "platform/qt/icons.h"
#include "platform/qt/qt_check_item.h"
#include "platform/qt/qt_label.h"
#include "platform/qt/qt_list_box.h"
#include "platform/qt/qt_prompts.h"
#include "platform/qt/qt_selector.h"
#include "platform/qt/qt_tray_menu.h"
#include "store/window_settings.h"

namespace zorvek {

class Tmain_frm : public QMainWindow, private WindowProperties, private AppControl {
  Q_OBJECT

 public:
  // Runs the start-up sequence; joutai.INI lies beside executable. With use_tray false the
  // program keeps no tray icon (the desktop has no notification area) and the tray menu's items
  // are offered in the main window instead.
  Tmain_frm(const Desktop& desktop, const std::filesystem::path& executable, bool use_tray);
  ~Tmain_frm() override;

  MainController& controller() { return *controller_; }
  QSystemTrayIcon* tray_icon() const { return TrayIcon1; }
  TAbout_dlg& about_dialog() { return *About_dlg; }
  // Whether the window is to be shown after start-up.
  bool starts_shown() const;
  // The program is ending: stores the window settings.
  void FormDestroy();
  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QAction* make_action(const char* name, const QString& caption, std::optional<Image> picture,
                       std::function<void()> execute);
  // A popup menu of actions; nullptr stands for a separator.
  QMenu* make_popup(const char* name, std::initializer_list<QAction*> items);
  void attach_popup(QWidget* widget, QMenu* menu);
  void build_widgets();
  void build_actions();
  void build_menus();
  void build_tray(bool use_tray);
  // Keys and names for the keyboard and for screen readers.
  void build_keys();
  // Icons and captions, done when first needed rather than at start-up (measuring text loads the
  // fonts).
  void load_pictures();
  // The tray icon's menu, for a tray that asks the program to show it.
  void show_tray_menu();
  void decorate();
  // Where the window and the splitter go: the stored sizes, within the screen's work area and
  // above what the controls need.
  struct Placement {
    QRect client;
    int kill_height;
  };
  Placement plan_placement(bool centre) const;
  // Gives the window its place when first shown; afterwards keeps it on the screen.
  void place_window();
  // The frame became known after the window was placed: moves it on screen if it sticks out.
  void keep_frame_on_screen();
  // Marks the kill list's entries that would close a window now (soon, when later is set: many
  // changes in a row cost one marking).
  void mark_kill_targets(bool later);
  // While the window is shown the marks follow the desktop's windows: they are listed again
  // whenever the window system tells of a change (where it tells nothing, now and then).
  void follow_windows(bool on);
  void windows_may_have_changed();
  // "追加…": files chosen in a file dialog join the launch list.
  void choose_active_files();
  // A drag over the kill list: titles from the open-window list, and files for the launch list.
  bool kill_lst_drag(QEvent* event);
  static void accept_copy(QDropEvent* event);
  // Enter in the selector's text field.
  void kankyou_entered();
  // Accepts a drop of files and adds them to the launch list once the drop is over.
  void take_files(QDropEvent* event);
  // The local files a drop carries, as the system names them, in the order given.
  static std::vector<std::string> dropped_files(const QMimeData* data);

  // The sizes the window has now, as the settings keep them.
  WindowSizes sizes_now() const;
  // Shown, placed, and neither maximized nor minimized.
  bool shown_normal() const;
  // The window shown in the normal state has new sizes: the user's, unless the program gave
  // them. Noted soon, once for many changes.
  void note_given_sizes();

  // WindowProperties: the sizes are those the user gave the window, else those read at start.
  int property(WindowProperty p) const override;
  void set_property(WindowProperty p, int value) override;
  // AppControl
  bool tray_available() const override { return TrayIcon1 != nullptr; }
  void minimize_main_window() override;
  void show_main_window() override;
  void hide_main_window() override;
  void restore_main_window() override;
  void quit() override;
  void set_tray_tip(const std::string& text) override;
  void notify(const std::string& title, const std::string& text) override;

  std::filesystem::path executable_;
  QWidget* client_ = nullptr;
  QWidget* top_pnl = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* kankyou_cmb = nullptr;
  QGroupBox* active_gbx = nullptr;
  QListWidget* active_lst = nullptr;
  QSplitter* splitter1 = nullptr;
  QGroupBox* kill_gbx = nullptr;
  QLabel* handle_lbl = nullptr;
  QLabel* line_lbl = nullptr;
  QLabel* count_lbl = nullptr;
  QListWidget* handle_lst = nullptr;
  QToolButton* kill_sbtn = nullptr;
  QLabel* kill_lbl = nullptr;
  QListWidget* kill_lst = nullptr;

  // Commands, each shown wherever the menus point at it.
  QAction* kill_kidou_act = nullptr;
  QAction* search_kidou_act = nullptr;
  QAction* next_kidou_act = nullptr;
  QAction* update_list_act = nullptr;
  QAction* kill_kill_act = nullptr;
  QAction* sort_kill_act = nullptr;
  QAction* edit_kill_lst = nullptr;
  QAction* delete_kill_act = nullptr;
  QAction* action_active_act = nullptr;
  QAction* sort_active_act = nullptr;
  QAction* edit_active_act = nullptr;
  QAction* delete_active_act = nullptr;
  QAction* add_kill_act = nullptr;
  QAction* input_kill_act = nullptr;
  QAction* add_active_act = nullptr;
  QAction* input_active_act = nullptr;
  QAction* make_kankyou_act = nullptr;
  QAction* change_kankyouname_act = nullptr;
  QAction* saveas_kankyou_act = nullptr;
  QAction* save_kankyou_act = nullptr;
  QAction* del_kankyou_act = nullptr;
  QAction* version_act = nullptr;
  QAction* help_act = nullptr;
  QAction* flg_log_mnu = nullptr;
  QAction* autostart_act = nullptr;  // "ログイン時に起動"

  QMenu* itiran_pop = nullptr;
  QMenu* kill_lst_pop = nullptr;
  QMenu* active_lst_pop = nullptr;
  QMenu* kankyou_pop = nullptr;
  QMenu* tray_pop = nullptr;
  QSystemTrayIcon* TrayIcon1 = nullptr;

  // The settings' sizes and state, applied when the window is first shown (the client area and
  // kill_gbx's height: the splitter and the launch-list group above it follow from kill_gbx), and
  // the sizes the user has given the window.
  KeptWindowSettings kept_;
  QSize wanted_size() const { return {kept_.wanted().form_width, kept_.wanted().form_height}; }
  bool sizes_due_ = false;
  // The frame the window manager will put around the window, asked before it is first shown.
  mutable std::optional<QMargins> coming_frame_;
  bool placed_ = false;
  bool frame_checked_ = false;
  bool decorated_ = false;
  bool marking_ = false;
  bool marks_due_ = false;
  QSocketNotifier* window_changes_ = nullptr;
  QTimer* relist_timer_ = nullptr;
  QTimer* window_poll_ = nullptr;
  QString chooser_folder_;
  bool pictures_loaded_ = false;
  std::vector<std::pair<QAction*, Image>> pictures_;

  std::unique_ptr<ListedWindows> listed_windows_;
  std::unique_ptr<QtListBox> handle_box_;
  std::unique_ptr<QtListBox> kill_box_;
  std::unique_ptr<QtListBox> active_box_;
  std::unique_ptr<QtSelector> selector_;
  std::unique_ptr<QtLabel> count_label_;
  std::unique_ptr<QtCheckItem> log_item_;
  std::unique_ptr<QtTrayMenu> tray_menu_;
  std::unique_ptr<QtPrompts> prompts_;
  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Tget_name_dlg> get_name_dlg;
  std::unique_ptr<TAbout_dlg> About_dlg;
};

}  // namespace zorvek
