/*
 * Runs the editor's main window on plain Win32. It makes a window class, menus, owner-drawn list
 * boxes, a combo box and tooltips, and wraps the controls in small adapters. Those adapters and
 * the window itself are handed to a MainController that holds the logic. Messages go from run's
 * own loop through take_key, the accelerator table and dialog navigation into window_proc, which
 * forwards to handle once the controller exists. Command ids map to actions in commands_.
 * Kill-list marking, dropped files and settings re-reads are deferred through posted messages,
 * timers and a queue that waits for open dialogs and menus to close.
 */
#include "forms/win32/main_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "editor/command.h"
#include "editor/kill_list.h"
#include "editor/window_fit.h"
#include "forms/win32/program_icon.h"
#include "platform/autostart.h"
#include "platform/win32/com_library.h"
#include "platform/win32/gui_text.h"

namespace zorvek {

namespace {

// The constructor registers this class once per process, in its static initializer.
constexpr wchar_t kWindowClass[] = L"Zorvek.main_frm";
// The tray icon reports its mouse events to this message, with the event in the low word of
// lparam.
constexpr UINT kTrayMessage = WM_APP + 1;
// Work left for after the event that asked for it: marking the kill list, adding dropped files.
constexpr UINT kMarkMessage = WM_APP + 2;
// Several drops that arrive before this message is handled are taken together, as one call to the
// controller.
constexpr UINT kDroppedMessage = WM_APP + 3;

// The window's timers.
enum : UINT_PTR {
  // A file written in several steps, or replaced by several programs at once, is read once.
  kSettingsSettleTimer = 1,
  // While steps are queued, this timer retries run_after_modal_dialogs every kAfterModalMs.
  kAfterModalTimer,
  // kWindowPollTimer asks whether the windows changed, and kRelistTimer then lists them once the
  // short delay has passed.
  kWindowPollTimer,
  kRelistTimer,
};
// Each change restarts the timer, so the file is read 150 ms after the last change of a burst.
constexpr UINT kSettingsSettleMs = 150;
constexpr UINT kAfterModalMs = 100;
// How often the windows are listed while the editor is shown, and how long a burst of changes
// (a program opening several windows) is let settle first.
constexpr UINT kWindowPollMs = 3000;
constexpr UINT kRelistDelayMs = 150;

// Controls.
enum : UINT {
  // Control ids start at 100, apart from the command ids that start at 200.
  id_kankyou_cmb = 100,
  id_active_lst,
  id_handle_lst,
  id_kill_sbtn,
  id_kill_lst,
  id_count_lbl,
};

// Commands, each reached from wherever the menus, keys and buttons point at it.
enum : UINT {
  // build_commands binds each id to an action, and the same id serves every menu that shows it.
  // For example, search_kidou_act sits in both the edit menu and the open-window list's menu.
  close_mnu = 200,
  end_mnu,
  kill_kidou_act,
  search_kidou_act,
  next_kidou_act,
  update_list_act,
  kill_kill_act,
  sort_kill_act,
  edit_kill_lst,
  delete_kill_act,
  action_active_act,
  sort_active_act,
  edit_active_act,
  delete_active_act,
  add_kill_act,
  input_kill_act,
  add_active_act,
  input_active_act,
  make_kankyou_act,
  change_kankyouname_act,
  saveas_kankyou_act,
  save_kankyou_act,
  del_kankyou_act,
  version_act,
  help_act,
  flg_log_mnu,
  autostart_act,
  settei_pop,
  end_pop,
};
// The tray menu's environment items: this id plus the selector's index.
constexpr UINT kEnvironmentItems = 1000;

// Makes a popup menu, or a bar when popup is false, from pairs of id and caption. A null caption
// adds a separator and its id is ignored.
HMENU make_menu(std::initializer_list<std::pair<UINT, const char*>> items, bool popup = true) {
  HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
  for (const auto& [id, caption] : items) {
    if (caption == nullptr) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, MF_STRING, id, wjp(caption).c_str());
    }
  }
  return menu;
}

// Child controls start at zero size and are placed later by layout. The control id travels in the
// menu-handle argument, as CreateWindowExW expects for child windows.
HWND make_control(HWND parent, const wchar_t* kind, const std::wstring& text, DWORD style,
                  UINT id = 0, DWORD extended = 0) {
  return CreateWindowExW(extended, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                         parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

// Measures a control's own caption in the given font, so layout can size a label to fit its text.
int text_width(HWND control, HFONT font) {
  const std::wstring text = window_text(control);
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return static_cast<int>(size.cx);
}

// Returns the line height as the font's height plus its external leading. When asked, it also
// writes the average character width.
int font_height(HWND window, HFONT font, int* average_width = nullptr) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  if (average_width != nullptr) *average_width = static_cast<int>(metrics.tmAveCharWidth);
  return static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading);
}

// A client area too small for the margins can give negative sizes, and these are clamped to zero.
void place(HWND control, int x, int y, int width, int height) {
  SetWindowPos(control, nullptr, x, y, std::max(width, 0), std::max(height, 0),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// TTF_IDISHWND makes uId the control's handle, so the tip covers the whole control. TTF_SUBCLASS
// lets the tooltip watch that control's mouse messages by itself.
void add_tip(HWND tips, HWND owner, HWND control, const char* text) {
  std::wstring tip = wjp(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = tip.data();
  SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

MainWindowWin32::MainWindowWin32(const Desktop& desktop, const std::filesystem::path& executable)
    : executable_(executable) {
  // The class is registered only when the first window is constructed, and the static keeps later
  // ones from registering it again.
  static const ATOM window_class = [] {
    WNDCLASSEXW kind{};
    kind.cbSize = sizeof kind;
    kind.lpfnWndProc = window_proc;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    kind.lpszClassName = kWindowClass;
    // The class icons are taken at 96 DPI. The tray icon is taken later at the window's own DPI.
    kind.hIcon = program_icon(96, 32);
    kind.hIconSm = program_icon(96, 16);
    return RegisterClassExW(&kind);
  }();
  (void)window_class;
  // The menus must exist before the window, because the menu bar is passed to CreateWindowExW.
  build_menus();
  // The window exists, titled, from the start, also while it is hidden in the tray: it is one of
  // the open windows, and a close request can reach it.
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kWindowClass,
                          wjp("Zorvek ( 環境設定 )").c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menu_bar_,
                          GetModuleHandleW(nullptr), this);
  // The DPI of the window's monitor is read as soon as the window exists. Fonts and the px sizes
  // derive from it.
  dpi_ = GetDpiForWindow(hwnd_);
  // Controls come before the adapters below, which wrap their handles.
  build_controls();
  build_keys();
  build_commands();

  handle_box_ = std::make_unique<Win32ListBox>(handle_lst);
  kill_box_ = std::make_unique<Win32ListBox>(kill_lst);
  // Any change to the kill list asks for the marks to be redone through a posted message, not at
  // once.
  kill_box_->on_change([this] { marks_later(); });
  active_box_ = std::make_unique<Win32ListBox>(active_lst);
  selector_ = std::make_unique<Win32Selector>(kankyou_cmb);
  count_label_ = std::make_unique<Win32Label>(count_lbl);
  log_item_ = std::make_unique<Win32CheckItem>(menu_bar_, flg_log_mnu);
  tray_menu_ = std::make_unique<Win32TrayMenu>(tray_pop, kEnvironmentItems);
  // Dialogs ask for their owner each time they open, so they follow whether the window is shown or
  // sitting in the tray.
  prompts_ = std::make_unique<Win32Prompts>([this] { return owner_for_dialogs(); });
  get_name_dlg = std::make_unique<NameDialogWin32>([this] { return owner_for_dialogs(); });
  // apply_dpi runs after the list adapters exist, so their extents are updated along with the
  // fonts.
  apply_dpi(dpi_);

  // The tray icon is added at once, since the window may start hidden in the tray.
  tray_ = std::make_unique<TrayIcon>(hwnd_, kTrayMessage, program_icon(dpi_, 16));
  tray_->add();

  // This window fills two of the view's places, one after count_label_'s group and one at the end.
  const MainView view{*handle_box_,  *kill_box_, *active_box_, *selector_,
                      *count_label_, *log_item_, *tray_menu_,  *get_name_dlg,
                      *this,         *prompts_,  *this};
  // The kill list's marks follow the windows as last listed, and the list's own changes.
  listed_windows_ = std::make_unique<ListedWindows>(desktop.windows);
  // Every new listing, whoever asked for it, schedules the kill list's marks again.
  listed_windows_->on_listed([this] { marks_later(); });
  // The controller lists windows through listed_windows_ instead of the raw desktop source, so its
  // own listings feed the marks too.
  controller_ = std::make_unique<MainController>(
      view, Desktop{*listed_windows_, desktop.shell, desktop.clock, desktop.scheduler}, executable);
  About_dlg = std::make_unique<VersionDialogWin32>(desktop.shell, *prompts_);
  // form_create runs only after every adapter, dialog and the controller itself are in place.
  controller_->form_create();
  // joutai.INI edited or replaced by hand while the program runs: the menus follow it.
  settings_watch_ =
      std::make_unique<Win32SettingsFileWatch>(controller_->joutai_ini().path(), [this] {
        // Restarted by each change: the file is read once a burst of them has settled.
        SetTimer(hwnd_, kSettingsSettleTimer, kSettingsSettleMs, nullptr);
      });
  // The first marks are set directly here, not through marks_later.
  mark_kill_targets();
  // The list was read before the window existed; a window shown at once shows it read again, with
  // its own title in it. (From the tray, the list is read afresh at every showing.)
  if (starts_shown()) controller_->get_list_btnClick();
}

MainWindowWin32::~MainWindowWin32() {
  // The watch and the tray icon are released before the window they report to is destroyed.
  settings_watch_.reset();
  tray_.reset();
  // The lists' own entries are freed while their controls still exist.
  handle_box_.reset();
  kill_box_.reset();
  active_box_.reset();
  selector_.reset();
  if (hwnd_ != nullptr) {
    // With the user data cleared, window_proc treats the messages sent during DestroyWindow as
    // those of a plain window and does not reach back into this object.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  // These popups are not attached to the menu bar. The bar, with its submenus, is destroyed
  // together with the window.
  for (HMENU menu : {itiran_pop, kill_lst_pop, active_lst_pop, kankyou_pop}) DestroyMenu(menu);
  if (keys_ != nullptr) DestroyAcceleratorTable(keys_);
  for (HFONT font : {font_, title_font_, count_font_}) {
    if (font != nullptr) DeleteObject(font);
  }
}

bool MainWindowWin32::starts_shown() const {
  // Whether the window shows at start is read from the controller's hide_done_flg.
  return controller_->hide_done_flg();
}

void MainWindowWin32::build_menus() {
  HMENU File1 = make_menu({{close_mnu, "閉じる(&C)"}, {0, nullptr}, {end_mnu, "終了(&E)"}});
  HMENU Edit1 = make_menu({{search_kidou_act, "検索"},
                           {next_kidou_act, "次候補検索"},
                           {0, nullptr},
                           {edit_active_act, "起動プロセス編集"},
                           {add_active_act, "起動プロセスを追加…"},
                           {input_active_act, "起動プロセスを入力して追加…"},
                           {0, nullptr},
                           {edit_kill_lst, "終了プロセス修正"},
                           {input_kill_act, "終了プロセスを入力して追加…"}});
  settings_menu_ = make_menu({{make_kankyou_act, "環境作成"},
                              {change_kankyouname_act, "環境名の変更"},
                              {saveas_kankyou_act, "環境に名前を付けて保存"},
                              {save_kankyou_act, "環境の保存\tCtrl+S"},
                              {del_kankyou_act, "環境削除"},
                              {0, nullptr},
                              {flg_log_mnu, "ログを保存する"},
                              {autostart_act, "ログイン時に起動"}});
  HMENU Help1 = make_menu({{version_act, "バージョン情報(&V)"}, {help_act, "ヘルプ"}});
  // This single popup is the tray icon's menu, the bar's last entry and the menu given to
  // Win32TrayMenu.
  tray_pop = make_menu({{settei_pop, "設定"},
                        {version_act, "バージョン情報(&V)"},
                        {help_act, "ヘルプ"},
                        {end_pop, "バイバイ"},
                        {0, nullptr}});
  // Submenus appended to the bar belong to it from then on and are destroyed with it.
  menu_bar_ = CreateMenu();
  const std::pair<HMENU, const char*> bar[] = {{File1, "ファイル(&F)"},
                                               {Edit1, "編集(&E)"},
                                               {settings_menu_, "設定(&S)"},
                                               {Help1, "ヘルプ(&H)"},
                                               // The switch within reach of the keyboard.
                                               {tray_pop, "環境切替(&K)"}};
  for (const auto& [menu, caption] : bar) {
    AppendMenuW(menu_bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), wjp(caption).c_str());
  }

  // Context menus for the three lists and the selector, opened by popup. They reuse the bar's
  // command ids, so every entry runs through run_command_id.
  itiran_pop = make_menu({{kill_kidou_act, "プロセス終了"},
                          {add_kill_act, "終了プロセス一覧に追加\tEnter"},
                          {0, nullptr},
                          {search_kidou_act, "検索"},
                          {next_kidou_act, "次候補検索"},
                          {0, nullptr},
                          {update_list_act, "リスト更新"}});
  kill_lst_pop = make_menu({{kill_kill_act, "プロセス終了"},
                            {sort_kill_act, "並び替え"},
                            {edit_kill_lst, "編集\tF2"},
                            {input_kill_act, "入力して追加…"},
                            {0, nullptr},
                            {delete_kill_act, "削除\tDel"}});
  active_lst_pop = make_menu({{action_active_act, "起動"},
                              {sort_active_act, "並び替え"},
                              {edit_active_act, "編集\tF2"},
                              {add_active_act, "追加…"},
                              {input_active_act, "入力して追加…"},
                              {0, nullptr},
                              {delete_active_act, "削除\tDel"}});
  kankyou_pop = make_menu({{make_kankyou_act, "環境作成"},
                           {change_kankyouname_act, "環境名の変更"},
                           {saveas_kankyou_act, "環境に名前を付けて保存"},
                           {save_kankyou_act, "環境の保存"},
                           {del_kankyou_act, "環境削除"}});
}

void MainWindowWin32::build_controls() {
  // The lists are owner-drawn with a fixed line height and extended selection. LBS_HASSTRINGS
  // keeps each line's text stored, and LBS_NOINTEGRALHEIGHT lets layout give the lists any height.
  const DWORD list_style = WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                           LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                           LBS_NOINTEGRALHEIGHT;
  // Made in the order of the keyboard's Tab, each label just before the control it names, which
  // is how screen readers name a control.
  Panel1 = make_control(hwnd_, L"STATIC", L"", SS_ETCHEDFRAME);
  Label1 = make_control(hwnd_, L"STATIC", wjp("環境名"), SS_LEFT | SS_NOPREFIX);
  kankyou_cmb =
      make_control(hwnd_, L"COMBOBOX", L"",
                   WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, id_kankyou_cmb);
  active_gbx = make_control(hwnd_, L"BUTTON", wjp("起動プロセス一覧"), BS_GROUPBOX);
  active_lst = make_control(hwnd_, L"LISTBOX", wjp("起動プロセス一覧（切り替えで開くもの）"),
                            list_style, id_active_lst);
  kill_gbx = make_control(hwnd_, L"BUTTON", wjp("終了プロセス選択"), BS_GROUPBOX);
  line_lbl = make_control(hwnd_, L"STATIC", wjp("行"), SS_LEFT | SS_NOPREFIX);
  count_lbl = make_control(hwnd_, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, id_count_lbl);
  handle_lbl = make_control(hwnd_, L"STATIC", wjp("起動 プロセス一覧"), SS_LEFT | SS_NOPREFIX);
  handle_lst =
      make_control(hwnd_, L"LISTBOX", wjp("開いているウィンドウの一覧"), list_style, id_handle_lst);
  kill_sbtn = make_control(hwnd_, L"BUTTON", wjp("終了プロセス一覧に追加"),
                           WS_TABSTOP | BS_PUSHBUTTON | BS_OWNERDRAW, id_kill_sbtn);
  kill_lbl = make_control(hwnd_, L"STATIC", wjp("終了 プロセス一覧"), SS_LEFT | SS_NOPREFIX);
  kill_lst = make_control(hwnd_, L"LISTBOX", wjp("終了プロセス一覧（切り替えで閉じるもの）"),
                          list_style, id_kill_lst);

  // The keys and the mouse of these go through this window first.
  for (HWND control : {handle_lst, kill_lst, active_lst}) {
    // Subclass id 1 is used, with this object as the reference data that control_proc casts back.
    SetWindowSubclass(control, control_proc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  COMBOBOXINFO combo{};
  combo.cbSize = sizeof combo;
  // The edit field inside the drop-down combo gets the same subclass, so a right click on its text
  // opens the environment menu.
  if (GetComboBoxInfo(kankyou_cmb, &combo) && combo.hwndItem != nullptr) {
    SetWindowSubclass(combo.hwndItem, control_proc, 1, reinterpret_cast<DWORD_PTR>(this));
  }

  // The tooltip window is owned by the main window and kept topmost, so tips show above it.
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0,
                          0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  add_tip(tips_, hwnd_, kankyou_cmb, "環境を選択し，切り替える事ができます");
  if (combo.hwndItem != nullptr) {
    // The mouse over the combo's text is over its edit child, not the combo, so that child needs
    // its own tip.
    add_tip(tips_, hwnd_, combo.hwndItem, "環境を選択し，切り替える事ができます");
  }
  add_tip(tips_, hwnd_, active_lst, "実行ファイルをドラッグアンドドロップして下さい");
  add_tip(tips_, hwnd_, kill_sbtn, "選択したプロセスを、終了プロセス一覧に追加します。");
  // Each kill-list entry names the window it would close now, asked when the tip shows.
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(kill_lst);
  // LPSTR_TEXTCALLBACKW makes the tooltip ask for its text through TTN_GETDISPINFOW each time it
  // shows. handle answers from kill_entry_tip.
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // Wide enough for a title, and on several lines.
  SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 600);
}

std::wstring MainWindowWin32::kill_entry_tip() const {
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(kill_lst, &at);
  // LB_ITEMFROMPOINT returns the line in the low word and a nonzero high word when the point lies
  // past the last line.
  const LRESULT hit = SendMessageW(kill_lst, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y));
  const int line = LOWORD(hit);
  // Off the entries the tip text is empty, and the tooltip shows nothing.
  if (HIWORD(hit) != 0 || line >= kill_box_->count()) return {};
  // Targets are matched against the last listing, not a fresh one, so the tip agrees with the
  // marks on screen.
  const auto targets = kill_targets(*kill_box_, listed_windows_->last_listing());
  if (line >= static_cast<int>(targets.size())) return {};
  // The entry and its note are CP932 and are converted to UTF-16. They go on two lines, within the
  // 600-pixel width set in build_controls.
  return win32::cp932_to_wide(kill_box_->line(line)) + L"\n" +
         win32::cp932_to_wide(kill_target_note(targets[static_cast<std::size_t>(line)]));
}

void MainWindowWin32::build_keys() {
  // Keys of the whole window; Delete, F2 and Enter act on the list with the focus (take_key).
  ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(save_kankyou_act)}};
  keys_ = CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

void MainWindowWin32::build_commands() {
  // on binds an id to a controller member and calls it through controller_ only when the command
  // runs. The controller therefore needs to exist only by then, not while build_commands runs.
  const auto on = [this](UINT id, void (MainController::*handler)()) {
    commands_[id] = [this, handler] { (controller_.get()->*handler)(); };
  };
  // Close sends WM_CLOSE, so it takes the same path as the title bar's close button: handle asks
  // the controller and keeps the window.
  commands_[close_mnu] = [this] { SendMessageW(hwnd_, WM_CLOSE, 0, 0); };
  on(end_mnu, &MainController::end_pop_click);
  on(kill_kidou_act, &MainController::kill_kidou);
  on(search_kidou_act, &MainController::search);
  on(next_kidou_act, &MainController::next_search);
  on(update_list_act, &MainController::get_list_btnClick);
  on(kill_kill_act, &MainController::kill_process);
  on(sort_kill_act, &MainController::sort_kill);
  on(edit_kill_lst, &MainController::edit_kill);
  on(delete_kill_act, &MainController::delete_kill);
  on(action_active_act, &MainController::action_active);
  on(sort_active_act, &MainController::sort_active);
  on(edit_active_act, &MainController::edit_active);
  on(delete_active_act, &MainController::delete_active);
  on(add_kill_act, &MainController::add_titles_by_key);
  on(input_kill_act, &MainController::input_kill);
  commands_[add_active_act] = [this] { choose_active_files(); };
  on(input_active_act, &MainController::input_active);
  on(make_kankyou_act, &MainController::make_kankyou_click);
  on(change_kankyouname_act, &MainController::change_kankyouname);
  on(saveas_kankyou_act, &MainController::saveas_kankyou);
  on(save_kankyou_act, &MainController::save_kankyou);
  on(del_kankyou_act, &MainController::delete_kankyou);
  // The version dialog gets its owner only when it opens, which is nullptr while the window sits
  // in the tray.
  commands_[version_act] = [this] { About_dlg->show_modal(owner_for_dialogs()); };
  on(help_act, &MainController::help_click);
  // This only flips the check. property reads the check back as log_checked.
  commands_[flg_log_mnu] = [this] { log_item_->set_checked(!log_item_->checked()); };
  commands_[autostart_act] = [this] {
    // The wanted state is the inverse of the current check mark. set_autostart runs inside
    // run_command with the prompts.
    const bool on = (GetMenuState(settings_menu_, autostart_act, MF_BYCOMMAND) & MF_CHECKED) == 0;
    run_command(*prompts_, [&] { set_autostart(executable_, on); });
  };
  on(settei_pop, &MainController::settei_pop_click);
  on(end_pop, &MainController::end_pop_click);
}

void MainWindowWin32::apply_dpi(UINT dpi) {
  dpi_ = dpi;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // The message font as the system gives it at this DPI, so every font follows the monitor's
  // scale.
  SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
  LOGFONTW face = metrics.lfMessageFont;
  // The old fonts are deleted first, and each control is given the new ones just below.
  for (HFONT font : {font_, title_font_, count_font_}) {
    if (font != nullptr) DeleteObject(font);
  }
  font_ = CreateFontIndirectW(&face);
  LOGFONTW title = face;
  // lfHeight is usually negative, a character height, and the integer scaling keeps its sign. For
  // example, -12 gives -16 for the title here and -15 for the count.
  title.lfHeight = face.lfHeight * 4 / 3;
  title.lfWeight = FW_BOLD;
  title_font_ = CreateFontIndirectW(&title);
  LOGFONTW count = face;
  count.lfHeight = face.lfHeight * 5 / 4;
  count_font_ = CreateFontIndirectW(&count);
  for (HWND control : {Label1, kankyou_cmb, active_gbx, active_lst, kill_gbx, handle_lbl, line_lbl,
                       count_lbl, handle_lst, kill_sbtn, kill_lbl, kill_lst, tips_}) {
    // FALSE skips an immediate redraw, because the whole window is invalidated at the end.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  SendMessageW(Label1, WM_SETFONT, reinterpret_cast<WPARAM>(title_font_), FALSE);
  SendMessageW(count_lbl, WM_SETFONT, reinterpret_cast<WPARAM>(count_font_), FALSE);
  // A list line is as high as its text, with a little room.
  const int line = font_height(hwnd_, font_) + px(4);
  for (HWND list : {handle_lst, kill_lst, active_lst}) {
    SendMessageW(list, LB_SETITEMHEIGHT, 0, line);
  }
  for (Win32ListBox* box : {handle_box_.get(), kill_box_.get(), active_box_.get()}) {
    if (box != nullptr) box->update_extent();
  }
  // The tray icon is taken again at the new DPI.
  if (tray_) tray_->set_icon(program_icon(dpi_, 16));
  layout();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

MainWindowWin32::Minimum MainWindowWin32::minimum() const {
  int average = 0;
  // Every size below is built from u, one line of the message font, and m, half of it, together
  // with the average character width and system metrics.
  const int u = font_height(hwnd_, font_, &average);
  const int m = u / 2;
  RECT combo{};
  GetWindowRect(kankyou_cmb, &combo);
  const int combo_height = combo.bottom - combo.top;
  const int title = font_height(hwnd_, title_font_);
  const int line = static_cast<int>(SendMessageW(kill_lst, LB_GETITEMHEIGHT, 0, 0));
  const int edge = 2 * GetSystemMetricsForDpi(SM_CYEDGE, dpi_);
  // A list must show three lines plus its borders and a horizontal scroll bar.
  const int list_height = 3 * line + edge + GetSystemMetricsForDpi(SM_CYHSCROLL, dpi_);
  const int list_width = 16 * average;
  const int button = 2 * u + m;
  const int panel = m + title + m / 2 + combo_height + m;
  const int upper = std::max(panel, u + m / 2 + list_height + m);
  const int lower = u + m / 2 + u + m / 4 + std::max(list_height, button) + m;
  // The width takes the larger of two sums: the kill group's two lists with the arrow button and
  // margins, or the top row with twelve more characters. With u 16, m 8 and average 7, the lists
  // are 112 wide and the button 40. The first sum gives 32 + 224 + 40 + 8 = 304, and the second 24
  // + 224 + 84 = 332, so the width is 332.
  const int width =
      std::max(2 * m + 2 * m + 2 * list_width + button + m, 3 * m + 2 * list_width + 12 * average);
  // upper and lower are also returned, as the least heights of the top row and the kill group that
  // layout and the splitter respect.
  const int height = m / 2 + upper + m + lower + m;
  return {width, height, upper, lower};
}

void MainWindowWin32::layout() {
  // Nothing is placed until the controls exist.
  if (kill_lst == nullptr) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int W = client.right;
  const int H = client.bottom;
  // A minimized window has an empty client area, and the controls keep their last places.
  if (W <= 0 || H <= 0) return;
  const int u = font_height(hwnd_, font_);
  const int m = u / 2;
  const int p = u / 2;
  const int bar = m;
  const Minimum least = minimum();

  const int y0 = m / 2;
  // total is the height shared by the top row and the kill group, once the top margin, the
  // splitter bar and the bottom margin are taken off.
  const int total = H - y0 - bar - m;
  // fit_lower_part picks the kill group's height from the kept one, the total and both minimums,
  // and the top row takes the rest. With y0 8, total 400 and kill 180, the bar starts at 228 and
  // the top row is 220 high.
  const int kill = fit_lower_part(kill_height_, total, least.upper, least.lower);
  split_top_ = y0 + total - kill;
  active_height_ = split_top_ - y0;

  // The environment on the left, the launch list on the right.
  const int left_width = (W - 3 * m) * 2 / 5;
  const int title = font_height(hwnd_, title_font_);
  RECT combo{};
  GetWindowRect(kankyou_cmb, &combo);
  const int combo_height = combo.bottom - combo.top;
  // The left part is two fifths of the width left after three margins. The panel is as high as the
  // title line and the combo's closed height, with padding around them.
  place(Panel1, m, y0, left_width, p + title + p / 2 + combo_height + p);
  place(Label1, m + p, y0 + p, left_width - 2 * p, title);
  // A drop-down's height includes its list.
  place(kankyou_cmb, m + p, y0 + p + title + p / 2, left_width - 2 * p, combo_height + 10 * u);
  const int right = m + left_width + m;
  const int right_width = W - m - right;
  place(active_gbx, right, y0, right_width, active_height_);
  place(active_lst, right + p, y0 + u + p / 2, right_width - 2 * p, active_height_ - u - p / 2 - p);

  // The kill group below the splitter's bar.
  const int top = split_top_ + bar;
  place(kill_gbx, m, top, W - 2 * m, kill);
  const int x0 = m + p;
  const int inner = W - 2 * m - 2 * p;
  const int button = 2 * u + p;
  const int gap = p / 2;
  // In the kill group, the open-window list gets two fifths of what the arrow button and its gaps
  // leave, and the kill list gets the rest.
  const int left = (inner - button - 2 * gap) * 2 / 5;
  const int right_list = inner - button - 2 * gap - left;
  const int head = top + u + p / 2;
  const int count_height = font_height(hwnd_, count_font_);
  int x = x0;
  const int handle_width = text_width(handle_lbl, font_);
  place(handle_lbl, x, head, handle_width, u);
  x += handle_width + u;
  const int line_width = text_width(line_lbl, font_);
  place(line_lbl, x, head, line_width, u);
  x += line_width + u / 4;
  int digit = 0;
  font_height(hwnd_, count_font_, &digit);
  // The count is at least five digits wide, or reaches the list's right edge if that is farther.
  // Its bottom lines up with the labels' baseline row.
  place(count_lbl, x, head + u - count_height, std::max(5 * digit, x0 + left - x), count_height);
  const int right_x = x0 + left + gap + button + gap;
  place(kill_lbl, right_x, head, right_list, u);
  // The lists start below the taller of the label line and the larger count font.
  const int lists = head + std::max(u, count_height) + p / 4;
  const int lists_height = top + kill - p - lists;
  place(handle_lst, x0, lists, left, lists_height);
  // The square arrow button is centred vertically between the two lists.
  place(kill_sbtn, x0 + left + gap, lists + (lists_height - button) / 2, button, button);
  place(kill_lst, right_x, lists, right_list, lists_height);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void MainWindowWin32::place_window() {
  // Placing happens once: placed_ stays set until set_property clears it to place again, and a
  // maximized window is left alone.
  if (placed_ || IsZoomed(hwnd_)) return;
  placed_ = true;
  const Minimum least = minimum();
  RECT frame{0, 0, least.width, least.height};
  // The minimum client size becomes a frame size, with the menu bar, at the window's DPI.
  AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, TRUE, WS_EX_CONTROLPARENT, dpi_);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  // The kept size, turned to pixels by px, is fitted by fit_window to the minimum frame and the
  // monitor's work area.
  const Box fitted =
      fit_window({0, 0, px(kept_.wanted().form_width), px(kept_.wanted().form_height)}, {},
                 {frame.right - frame.left, frame.bottom - frame.top},
                 {work.left, work.top, work.right - work.left, work.bottom - work.top}, true);
  // The kept kill height is set before layout, so the group takes that height in the new frame.
  kill_height_ = px(kept_.wanted().kill_height);
  SetWindowPos(hwnd_, nullptr, fitted.x, fitted.y, fitted.width, fitted.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  layout();
  // The size actually given is recorded back with dots, so later sizes can be compared to it.
  kept_.sizes().placed(dots(fitted.width), dots(fitted.height));
}

int MainWindowWin32::show_command(bool first) const {
  // Maximized at the last end: it comes back so, and unmaximized to the size just given.
  if (first && kept_.wanted_maximized()) return SW_SHOWMAXIMIZED;
  // A minimized window is restored and a hidden one shown; neither changes its size.
  return IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW;
}

void MainWindowWin32::show_and_activate() {
  show_main_window();
  SetForegroundWindow(hwnd_);
}

int MainWindowWin32::run() {
  // Null watch events are left out, so the wait receives only real handles.
  std::vector<HANDLE> changes;
  for (HANDLE event : settings_watch_->events()) {
    if (event != nullptr) changes.push_back(event);
  }
  const auto events = static_cast<DWORD>(changes.size());
  for (;;) {
    // The watch on joutai.INI is taken here, between messages: while a dialog or menu runs its
    // own loop, its changes wait for it to close, as the editor's following them would anyway.
    const DWORD woken = MsgWaitForMultipleObjectsEx(events, changes.data(), INFINITE, QS_ALLINPUT,
                                                    MWMO_INPUTAVAILABLE);
    // A signalled watch event is handed to the watch and the wait starts again.
    // MWMO_INPUTAVAILABLE also wakes for input that an earlier peek saw but did not remove.
    if (woken < WAIT_OBJECT_0 + events) {
      settings_watch_->take_changes();
      continue;
    }
    MSG msg{};
    // Every queued message is drained before the next wait, so none is left sleeping in the queue.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      // take_key goes first, so the lists' Delete, F2 and Enter keys and the drag's Escape never
      // become accelerators or dialog navigation.
      if (take_key(msg)) continue;
      if (TranslateAcceleratorW(hwnd_, keys_, &msg) != 0) continue;
      // IsDialogMessageW gives Tab and arrow movement among the controls. The IDOK and IDCANCEL it
      // sends for Enter and Escape are ignored in handle.
      if (IsDialogMessageW(hwnd_, &msg) != 0) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

bool MainWindowWin32::take_key(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  // Escape during a title drag cancels it, whatever the modifiers.
  if (dragging_titles_ && msg.wParam == VK_ESCAPE) {
    end_title_drag(false);
    return true;
  }
  // GetKeyState is negative while a key is held down. Only keys pressed with no modifier are
  // taken, so Ctrl+S and Alt menu keys pass on.
  const bool plain =
      GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0;
  if (!plain) return false;
  UINT command = 0;
  if (msg.hwnd == kill_lst) {
    if (msg.wParam == VK_DELETE) command = delete_kill_act;
    if (msg.wParam == VK_F2) command = edit_kill_lst;
  } else if (msg.hwnd == active_lst) {
    if (msg.wParam == VK_DELETE) command = delete_active_act;
    if (msg.wParam == VK_F2) command = edit_active_act;
  } else if (msg.hwnd == handle_lst) {
    if (msg.wParam == VK_RETURN) command = add_kill_act;
  } else if (msg.wParam == VK_RETURN && GetParent(msg.hwnd) == kankyou_cmb &&
             SendMessageW(kankyou_cmb, CB_GETDROPPEDSTATE, 0, 0) == FALSE) {
    // Enter in the selector's edit field counts only while its list is closed. With the list
    // dropped, the combo box keeps Enter to choose from it.
    kankyou_entered();
    return true;
  }
  if (command == 0) return false;
  run_command_id(command);
  return true;
}

void MainWindowWin32::kankyou_entered() {
  // Typing only edits the text; Enter chooses. A text naming an entry has already made it the
  // current one (the selector's change handler ran); any other text reloads the current entry.
  if (selector_->shows_current()) return;
  controller_->kankyou_cmb_typed();
}

// Ids missing from commands_ are tried as tray environment items. A negative tag from tag_of means
// any other id, which is ignored.
void MainWindowWin32::run_command_id(UINT id) {
  const auto found = commands_.find(id);
  if (found != commands_.end()) {
    found->second();
    return;
  }
  const int tag = tray_menu_->tag_of(id);
  if (tag >= 0) controller_->switch_kankyou(tag);
}

HWND MainWindowWin32::owner_for_dialogs() const {
  // A dialog owned by a window hidden in the tray would not come to the front.
  return IsWindowVisible(hwnd_) ? hwnd_ : nullptr;
}

bool MainWindowWin32::modal_dialog_open() const {
  // A disabled main window means a dialog it owns is running modally.
  if (!IsWindowEnabled(hwnd_)) return true;
  // Dialogs owned by no window (shown while the editor is in the tray) disable nothing: they and
  // the open menus are the thread's visible dialog and menu windows.
  bool open = false;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        // "#32770" and "#32768" are the system's dialog and menu classes, and eight wide
        // characters hold either with its terminator.
        wchar_t kind[8] = {};
        if (!IsWindowVisible(window) || GetClassNameW(window, kind, 8) == 0) return TRUE;
        if (wcscmp(kind, L"#32770") != 0 && wcscmp(kind, L"#32768") != 0) return TRUE;
        *reinterpret_cast<bool*>(found) = true;
        // FALSE stops the enumeration at the first visible dialog or menu.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&open));
  return open;
}

void MainWindowWin32::after_modal_dialogs(std::function<void()> step) {
  // A step runs at once only when nothing is queued ahead of it, so the steps keep their order.
  // Otherwise it waits for the timer.
  if (after_modal_.empty() && !modal_dialog_open()) {
    step();
    return;
  }
  after_modal_.push_back(std::move(step));
  SetTimer(hwnd_, kAfterModalTimer, kAfterModalMs, nullptr);
}

void MainWindowWin32::run_after_modal_dialogs() {
  // One at a time: a step may open a dialog of its own, and those after it wait for it.
  while (!after_modal_.empty() && !modal_dialog_open()) {
    std::function<void()> step = std::move(after_modal_.front());
    after_modal_.pop_front();
    step();
  }
  // The timer stops once the queue is empty. While a dialog stays open, it keeps retrying every
  // 100 ms.
  if (after_modal_.empty()) KillTimer(hwnd_, kAfterModalTimer);
}

void MainWindowWin32::follow_windows(bool on) {
  // Both timers are cleared, so a hidden window polls nothing and a shown one starts a fresh poll.
  KillTimer(hwnd_, kWindowPollTimer);
  KillTimer(hwnd_, kRelistTimer);
  listed_windows_->follow_changes(on);
  if (on) SetTimer(hwnd_, kWindowPollTimer, kWindowPollMs, nullptr);
}

void MainWindowWin32::on_timer(UINT_PTR id) {
  switch (id) {
    case kSettingsSettleTimer:
      // The timer is one-shot. The re-read still waits for any open dialog or menu.
      KillTimer(hwnd_, id);
      after_modal_dialogs([this] { controller_->follow_settings_file(); });
      return;
    case kAfterModalTimer:
      run_after_modal_dialogs();
      return;
    case kWindowPollTimer:
      // A change found arms the short relist timer, and the listing happens when it fires.
      if (listed_windows_->changed()) SetTimer(hwnd_, kRelistTimer, kRelistDelayMs, nullptr);
      return;
    case kRelistTimer:
      KillTimer(hwnd_, id);
      // The marks follow through the listing's own notice.
      listed_windows_->top_level_windows();
      return;
    default:
      return;
  }
}

void MainWindowWin32::popup(HMENU menu, HWND control, LPARAM at) {
  POINT where{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  // WM_CONTEXTMENU gives -1 as the position when the menu key or Shift+F10 opened the menu.
  if (at == -1) {
    // From the keyboard: at the current entry, or the control's corner.
    RECT box{};
    GetWindowRect(control, &box);
    where = {box.left, box.top};
    // The combo box has no lines, so its menu stays at the control's corner.
    const int caret = control != kankyou_cmb
                          ? static_cast<int>(SendMessageW(control, LB_GETCARETINDEX, 0, 0))
                          : -1;
    RECT line{};
    if (caret >= 0 && SendMessageW(control, LB_GETITEMRECT, static_cast<WPARAM>(caret),
                                   reinterpret_cast<LPARAM>(&line)) != LB_ERR) {
      POINT corner{line.left, line.bottom};
      ClientToScreen(control, &corner);
      where = corner;
    }
  }
  // A choice arrives as WM_COMMAND with a null lparam and goes through run_command_id.
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, where.x, where.y, 0, hwnd_, nullptr);
}

void MainWindowWin32::open_tray_menu() {
  tray_->track(tray_pop);
}

void MainWindowWin32::marks_later() {
  // marks_due_ folds every request made before the posted message arrives into a single marking.
  if (marks_due_) return;
  marks_due_ = true;
  PostMessageW(hwnd_, kMarkMessage, 0, 0);
}

void MainWindowWin32::mark_kill_targets() {
  // The flag is cleared first, so a change made during the marking posts a new request.
  marks_due_ = false;
  const auto targets = kill_targets(*kill_box_, listed_windows_->last_listing());
  // An entry is marked when kill_targets found a window for it. Entries past the end of the
  // targets keep their marks.
  const int count = std::min(kill_box_->count(), static_cast<int>(targets.size()));
  for (int i = 0; i < count; ++i) {
    kill_box_->set_marked(i, targets[static_cast<std::size_t>(i)].has_value());
  }
}

void MainWindowWin32::choose_active_files() {
  // Room for many names chosen at once.
  std::wstring names(32768, L'\0');
  const std::wstring title = wjp("起動プロセスの追加");
  OPENFILENAMEW chooser{};
  chooser.lStructSize = sizeof chooser;
  // The chooser gets no owner while the window sits in the tray.
  chooser.hwndOwner = owner_for_dialogs();
  chooser.lpstrFile = names.data();
  chooser.nMaxFile = static_cast<DWORD>(names.size());
  chooser.lpstrTitle = title.c_str();
  // OFN_NOCHANGEDIR keeps the process's current folder as it was.
  chooser.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                  OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  // The dialog's library and OLE, which it wants on its thread, are loaded when first asked
  // for: at start the dialog's library would bring in the print spooler it imports, and with it
  // more memory than all the rest of a program that sits in the tray.
  using OpenFileName = BOOL(WINAPI*)(LPOPENFILENAMEW);
  static const OpenFileName open_file_name = [] {
    win32::ole_initialize();
    HMODULE dialogs = LoadLibraryW(L"comdlg32.dll");
    return dialogs != nullptr ? reinterpret_cast<OpenFileName>(reinterpret_cast<void*>(
                                    GetProcAddress(dialogs, "GetOpenFileNameW")))
                              : nullptr;
  }();
  // Cancel, an error or a missing library adds nothing.
  if (open_file_name == nullptr || !open_file_name(&chooser)) return;
  // One name: the whole path. Several: the folder, then each name, each ended by a NUL.
  std::vector<std::wstring> parts;
  // An empty name ends the walk. For example, "dir\0a.exe\0b.exe\0\0" gives three parts and the
  // files dir\a.exe and dir\b.exe.
  for (const wchar_t* part = names.c_str(); *part != L'\0'; part += wcslen(part) + 1) {
    parts.emplace_back(part);
  }
  std::vector<std::string> files;
  if (parts.size() == 1) {
    files.push_back(win32::wide_to_utf8(parts.front()));
  } else {
    const std::filesystem::path folder(parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i) {
      files.push_back(win32::wide_to_utf8((folder / parts[i]).wstring()));
    }
  }
  controller_->add_active_files(files);
}

void MainWindowWin32::take_dropped_files(HDROP drop) {
  // An index of 0xFFFFFFFF asks DragQueryFileW for the number of files.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The first call gives the name's length without the terminator. The buffer is one longer, and
    // the resize then drops the terminator.
    std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
    dropped_.push_back(win32::wide_to_utf8(name));
  }
  // DragFinish frees the drop, so the names are copied before it.
  DragFinish(drop);
  // After the drop is through, so that a message about a refused name never holds the program
  // the files came from in its drag.
  if (!dropped_.empty()) PostMessageW(hwnd_, kDroppedMessage, 0, 0);
}

void MainWindowWin32::begin_title_drag() {
  // Capture keeps the mouse moves and the release coming here while the mouse is over other
  // controls. The no-entry cursor shows until the mouse is over the kill list.
  dragging_titles_ = true;
  SetCapture(hwnd_);
  SetCursor(LoadCursorW(nullptr, IDC_NO));
}

bool MainWindowWin32::over_kill_list() const {
  POINT at{};
  GetCursorPos(&at);
  return WindowFromPoint(at) == kill_lst;
}

void MainWindowWin32::end_title_drag(bool drop) {
  if (!dragging_titles_) return;
  dragging_titles_ = false;
  // The kill list's kill_lstDragOver decides whether it takes titles from handle_lst. Capture is
  // released before add_titles runs.
  const bool taken = drop && over_kill_list() && kill_lstDragOver(ListId::handle_lst);
  ReleaseCapture();
  if (taken) controller_->add_titles();
}

LRESULT CALLBACK MainWindowWin32::control_proc(HWND hwnd, UINT message, WPARAM wparam,
                                               LPARAM lparam, UINT_PTR, DWORD_PTR data) {
  // handle_control sets done when it has dealt with a message. Otherwise the control's own
  // procedure gets it.
  auto* self = reinterpret_cast<MainWindowWin32*>(data);
  bool done = false;
  const LRESULT result = self->handle_control(hwnd, message, wparam, lparam, done);
  if (done) return result;
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

LRESULT MainWindowWin32::handle_control(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                                        bool& done) {
  if (message == WM_CONTEXTMENU && GetParent(control) == kankyou_cmb) {
    // The selector's text field offers the environment commands rather than the edit menu.
    done = true;
    popup(kankyou_pop, kankyou_cmb, lparam);
    return 0;
  }
  if (control == kill_lst && message == WM_MOUSEMOVE) {
    // The tip follows the entry under the mouse.
    const LRESULT hit = SendMessageW(kill_lst, LB_ITEMFROMPOINT, 0, lparam);
    const int line = HIWORD(hit) != 0 ? -1 : LOWORD(hit);
    // The tip is hidden when the line changes, so its next showing asks for that line's text. done
    // stays false, so the list still gets the move.
    if (line != tip_line_) {
      tip_line_ = line;
      SendMessageW(tips_, TTM_POP, 0, 0);
    }
    return 0;
  }
  // Every other message goes on to the list, because done stays false.
  if (control != handle_lst || message != WM_LBUTTONDOWN) return 0;
  // A press on the open-window list may start a drag of the selected titles. A press on a line
  // already selected keeps the selection until it is known not to be a drag.
  done = true;
  const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  const LRESULT hit = SendMessageW(control, LB_ITEMFROMPOINT, 0, lparam);
  const int line = LOWORD(hit);
  const bool outside = HIWORD(hit) != 0;
  // A plain click on a line already selected holds back its press, so a drag of several selected
  // lines does not shrink the selection to that one line.
  const bool keep =
      !outside && (wparam & (MK_SHIFT | MK_CONTROL)) == 0 && handle_box_->selected(line);
  // Any other press reaches the list at once and selects as usual before the drag test.
  if (!keep) DefSubclassProc(control, message, wparam, lparam);
  POINT screen = at;
  ClientToScreen(control, &screen);
  // DragDetect waits until the mouse leaves the drag rectangle or the button is released.
  const bool drag = DragDetect(control, screen) != FALSE;
  // No drag after all: the held-back press is given now and selects that line alone.
  if (!drag && keep) DefSubclassProc(control, message, wparam, lparam);
  // The wait for a drag took the button's release: the list ends its own press with it, so
  // that it no longer follows the mouse.
  POINT now{};
  GetCursorPos(&now);
  ScreenToClient(control, &now);
  DefSubclassProc(control, WM_LBUTTONUP, wparam & ~MK_LBUTTON, MAKELPARAM(now.x, now.y));
  if (drag) begin_title_drag();
  return 0;
}

LRESULT CALLBACK MainWindowWin32::window_proc(HWND hwnd, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  // WM_NCCREATE carries the object passed to CreateWindowExW, and the user data keeps it for later
  // messages. hwnd_ is set here, since the constructor's own assignment comes only after creation
  // returns.
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<MainWindowWin32*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindowWin32*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Until the logic is there, the window is only a window.
  if (self == nullptr || !self->controller_) return DefWindowProcW(hwnd, message, wparam, lparam);
  return self->handle(message, wparam, lparam);
}

LRESULT MainWindowWin32::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  // The registered message means the taskbar was created again, so the icon is added anew. A zero
  // value means the message is not registered and is skipped.
  if (message == TrayIcon::taskbar_created() && message != 0) {
    tray_->add();
    return 0;
  }
  switch (message) {
    case WM_COMMAND: {
      const UINT id = LOWORD(wparam);
      const UINT code = HIWORD(wparam);
      const auto from = reinterpret_cast<HWND>(lparam);
      // Menus and accelerators send no control handle, and button clicks carry BN_CLICKED.
      if (from == nullptr || code == BN_CLICKED) {
        if (id == IDOK || id == IDCANCEL) return 0;  // Enter and Escape with no one to take them
        if (id == id_kill_sbtn) {
          // Pressed from the keyboard as often as with the mouse: what it adds becomes the
          // selection.
          controller_->add_titles_by_key();
          return 0;
        }
        // Only menus and accelerators reach the command table here. Other button clicks end with
        // nothing done.
        if (from == nullptr) run_command_id(id);
        return 0;
      }
      // Everything else is a control's notification, told apart by its id and code.
      if (id == id_kankyou_cmb && code == CBN_SELCHANGE) {
        controller_->kankyou_cmb_change();
      } else if (id == id_handle_lst && code == LBN_SELCHANGE) {
        // The adapter follows the caret before the controller reads the selection.
        handle_box_->caret_moved();
        controller_->handle_lstClick();
      } else if (id == id_kill_lst && code == LBN_SELCHANGE) {
        kill_box_->caret_moved();
      } else if (id == id_active_lst && code == LBN_SELCHANGE) {
        active_box_->caret_moved();
      } else if (id == id_kill_lst && code == LBN_DBLCLK) {
        run_command_id(edit_kill_lst);
      } else if (id == id_active_lst && code == LBN_DBLCLK) {
        run_command_id(edit_active_act);
      }
      return 0;
    }
    case WM_NOTIFY: {
      // Only the kill list's tip is answered. tip_text_ is a member, so the text outlives this
      // call while the tooltip reads the pointer.
      auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lparam);
      if (tip->hdr.hwndFrom == tips_ && tip->hdr.code == TTN_GETDISPINFOW &&
          tip->hdr.idFrom == reinterpret_cast<UINT_PTR>(kill_lst)) {
        tip_text_ = kill_entry_tip();
        tip->lpszText = tip_text_.data();
      }
      return 0;
    }
    case WM_CONTEXTMENU: {
      const auto from = reinterpret_cast<HWND>(wparam);
      if (from == handle_lst) popup(itiran_pop, from, lparam);
      if (from == kill_lst) popup(kill_lst_pop, from, lparam);
      // A right click on the launch list's group box opens the list's menu, placed at the list.
      if (from == active_lst || from == active_gbx) popup(active_lst_pop, active_lst, lparam);
      if (from == kankyou_cmb) popup(kankyou_pop, from, lparam);
      return 0;
    }
    case WM_INITMENUPOPUP:
      if (reinterpret_cast<HMENU>(wparam) == settings_menu_) {
        // The check mark is the system's own entry, read again whenever the menu opens.
        CheckMenuItem(settings_menu_, autostart_act,
                      MF_BYCOMMAND | (autostart_enabled(executable_) ? MF_CHECKED : MF_UNCHECKED));
      }
      return 0;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item.hwndItem == kill_lst) kill_box_->draw(item, true);
      if (item.hwndItem == handle_lst) handle_box_->draw(item, false);
      if (item.hwndItem == active_lst) active_box_->draw(item, false);
      // The arrow button is drawn by hand in the title font. It looks pushed while selected and
      // gets a focus rectangle inset by px(4) when focused.
      if (item.hwndItem == kill_sbtn) {
        RECT area = item.rcItem;
        UINT state = DFCS_BUTTONPUSH;
        if ((item.itemState & ODS_SELECTED) != 0) state |= DFCS_PUSHED;
        DrawFrameControl(item.hDC, &area, DFC_BUTTON, state);
        SetBkMode(item.hDC, TRANSPARENT);
        HGDIOBJ old = SelectObject(item.hDC, title_font_);
        DrawTextW(item.hDC, L"\u2192", 1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(item.hDC, old);
        if ((item.itemState & ODS_FOCUS) != 0) {
          InflateRect(&area, -px(4), -px(4));
          DrawFocusRect(item.hDC, &area);
        }
      }
      // TRUE tells the system the item was drawn.
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lparam) == count_lbl) {
        // The count stands out on the list's own background.
        SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      // Any other static falls through to DefWindowProcW.
      break;
    case WM_SIZE:
      layout();
      // Only sizes of a normally shown window are kept, never maximized or minimized ones.
      if (wparam == SIZE_RESTORED) note_given_sizes();
      return 0;
    case WM_SHOWWINDOW:
      // The message goes on, so the default procedure still handles WM_SHOWWINDOW.
      follow_windows(wparam != FALSE);
      break;
    case WM_TIMER:
      on_timer(wparam);
      return 0;
    case WM_GETMINMAXINFO: {
      // Before the controls exist, the system's own limits apply.
      if (kill_lst == nullptr) break;
      const Minimum least = minimum();
      RECT frame{0, 0, least.width, least.height};
      AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, TRUE, WS_EX_CONTROLPARENT, dpi_);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_DPICHANGED: {
      const UINT old_dpi = dpi_;
      const UINT new_dpi = HIWORD(wparam);
      // The kill height is scaled by the ratio of the two DPIs before apply_dpi lays out, so 200
      // at 96 DPI becomes 300 at 144. The suggested rectangle is then taken.
      kill_height_ = MulDiv(kill_height_, static_cast<int>(new_dpi), static_cast<int>(old_dpi));
      apply_dpi(new_dpi);
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETCURSOR:
      // Only the client area counts, so the frame's own sizing cursors are left as they are.
      if (reinterpret_cast<HWND>(wparam) == hwnd_ && LOWORD(lparam) == HTCLIENT) {
        POINT at{};
        GetCursorPos(&at);
        ScreenToClient(hwnd_, &at);
        const int bar = font_height(hwnd_, font_) / 2;
        // The bar is half a line high, starting at split_top_.
        if (at.y >= split_top_ && at.y < split_top_ + bar) {
          SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
          return TRUE;
        }
      }
      break;
    case WM_LBUTTONDOWN: {
      const int y = GET_Y_LPARAM(lparam);
      const int bar = font_height(hwnd_, font_) / 2;
      if (y >= split_top_ && y < split_top_ + bar) {
        // The splitter's bar: the kill group below it keeps the height it is dragged to.
        splitting_ = true;
        // split_grab_ keeps where in the bar the press landed, so the bar does not jump under the
        // mouse.
        split_grab_ = y - split_top_;
        SetCapture(hwnd_);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (dragging_titles_) {
        SetCursor(LoadCursorW(nullptr, over_kill_list() ? IDC_ARROW : IDC_NO));
        return 0;
      }
      if (splitting_) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        const int u = font_height(hwnd_, font_);
        const int bottom = client.bottom - u / 2;
        // The kill height is what remains from the new top to half a line above the bottom, but
        // never less than the group's minimum. With client height 508 and u 16, bottom is 500; the
        // mouse at 300 with grab 2 gives top 306 and height 194.
        const int top = GET_Y_LPARAM(lparam) - split_grab_ + u / 2;
        const Minimum least = minimum();
        kill_height_ = std::max(least.lower, bottom - top);
        layout();
        // UpdateWindow repaints at once, so the lists follow the drag as it goes.
        UpdateWindow(hwnd_);
      }
      return 0;
    case WM_LBUTTONUP:
      if (dragging_titles_) {
        end_title_drag(true);
      } else if (splitting_) {
        splitting_ = false;
        ReleaseCapture();
        // The split is recorded as the user's choice, then the current sizes are taken.
        kept_.sizes().divided();
        note_given_sizes();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Capture taken by another window ends both drags without acting on them.
      if (reinterpret_cast<HWND>(lparam) != hwnd_) {
        dragging_titles_ = false;
        splitting_ = false;
      }
      return 0;
    case WM_DROPFILES:
      take_dropped_files(reinterpret_cast<HDROP>(wparam));
      return 0;
    case kDroppedMessage: {
      // All names are taken and dropped_ is emptied before the controller runs, so a drop during
      // its dialogs starts a new batch.
      const std::vector<std::string> files = std::exchange(dropped_, {});
      if (!files.empty()) controller_->drop_files(files);
      return 0;
    }
    case kMarkMessage:
      // A request already served by a direct mark_kill_targets call is skipped.
      if (marks_due_) mark_kill_targets();
      return 0;
    case kTrayMessage:
      switch (LOWORD(lparam)) {
        case WM_LBUTTONDBLCLK:
          // The list is read before the window shows, while the desktop's view of it is settled.
          controller_->tray_icon_restore();
          restore_main_window();
          break;
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU:
          open_tray_menu();
          break;
        default:
          break;
      }
      return 0;
    // The system uses the low four bits of wparam, so they are masked off before the compare.
    case WM_SYSCOMMAND:
      // The minimize button sends the window to the tray.
      if ((wparam & 0xFFF0) == SC_MINIMIZE) {
        controller_->tray_icon_minimize();
        return 0;
      }
      break;
    case WM_CLOSE:
      // The window never closes: it goes away and the program keeps running.
      controller_->form_close_query();
      return 0;
    case WM_QUERYENDSESSION:
      // A session that cannot wait for an answer ends as from outside, keeping the edits aside.
      return controller_->end_of_session((lparam & ENDSESSION_CRITICAL) == 0) ? TRUE : FALSE;
    case WM_ENDSESSION:
      // When the session does end, the process may stop without further messages, so the tray icon
      // is removed here.
      if (wparam != FALSE) tray_.reset();
      return 0;
    default:
      break;
  }
  if (message == kMarkMessage) return 0;
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

void MainWindowWin32::FormDestroy() {
  controller_->form_destroy();
}

int MainWindowWin32::property(WindowProperty p) const {
  // log_checked reads the menu check. Every other property comes from kept_, which gets the
  // current sizes only while the window is shown normally and the maximized state only once it is
  // placed.
  if (p == WindowProperty::log_checked) return log_item_->checked() ? 1 : 0;
  return kept_.value(p, shown_normal() ? std::optional(sizes_now()) : std::nullopt,
                     placed_ ? std::optional(IsZoomed(hwnd_) != FALSE) : std::nullopt);
}

void MainWindowWin32::set_property(WindowProperty p, int value) {
  if (p == WindowProperty::log_checked) {
    log_item_->set_checked(value != 0);
    return;
  }
  // Applied, within the screen and the controls' needs, when the window is first shown.
  if (kept_.take(p, value) && placed_) {
    // A new value re-places a window that is already placed. Before the first showing, the value
    // waits for it.
    placed_ = false;
    place_window();
  }
}

WindowSizes MainWindowWin32::sizes_now() const {
  RECT window{};
  GetWindowRect(hwnd_, &window);
  RECT kill{};
  GetWindowRect(kill_gbx, &kill);
  // Window width and height, top row height, kill group height and the splitter's top, each passed
  // through dots.
  return {dots(window.right - window.left), dots(window.bottom - window.top), dots(active_height_),
          dots(kill.bottom - kill.top), dots(split_top_)};
}

bool MainWindowWin32::shown_normal() const {
  return placed_ && IsWindowVisible(hwnd_) && !IsZoomed(hwnd_) && !IsIconic(hwnd_);
}

void MainWindowWin32::note_given_sizes() {
  if (shown_normal()) kept_.sizes().shown(sizes_now());
}

void MainWindowWin32::minimize_main_window() {
  controller_->tray_icon_minimize();
}

void MainWindowWin32::show_main_window() {
  // first is read before place_window sets placed_, so a kept maximized state is restored only on
  // the first showing.
  const bool first = !placed_;
  place_window();
  ShowWindow(hwnd_, show_command(first));
}

void MainWindowWin32::hide_main_window() {
  ShowWindow(hwnd_, SW_HIDE);
}

void MainWindowWin32::restore_main_window() {
  const bool first = !placed_;
  place_window();
  ShowWindow(hwnd_, show_command(first));
  // Unlike show_main_window, this also brings the window to the front.
  SetForegroundWindow(hwnd_);
}

void MainWindowWin32::quit() {
  // The quit message ends run's loop with exit code 0.
  PostQuitMessage(0);
}

void MainWindowWin32::set_tray_tip(const std::string& text) {
  // Text arrives in CP932 and is converted for the tray. Nothing is done once the tray icon is
  // gone after the session ends.
  if (tray_) tray_->set_tip(win32::cp932_to_wide(text));
}

void MainWindowWin32::notify(const std::string& title, const std::string& text) {
  if (tray_) tray_->balloon(win32::cp932_to_wide(title), win32::cp932_to_wide(text));
}

}  // namespace zorvek
