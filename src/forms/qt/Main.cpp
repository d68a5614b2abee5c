#include "forms/qt/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cmath>

#include "editor/command.h"
#include "editor/kill_list.h"
#include "editor/window_fit.h"
#include "platform/codec.h"
#include "platform/qt/dialog_owner.h"
#include "platform/qt/kill_marks.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/title_drag.h"
#include "platform/qt/tray_activation.h"
#include "platform/qt/whole_entries.h"
#include "platform/x11/frame_extents.h"
#include "platform/x11/taskbar.h"
#include "platform/xdg/autostart.h"

namespace zorvek {

namespace {

QString ja(const char* utf8) {
  return QString::fromUtf8(utf8);
}

QLabel* make_label(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

template <typename List = QListWidget>
List* make_list(QWidget* parent, const char* name, const QString& accessible_name) {
  auto* list = new List(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setAccessibleName(accessible_name);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  show_entries_whole(list);
  return list;
}

// The margins of the window frame around the client area, as far as the window system has told.
QMargins frame_margins(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// The same before the window is first shown, when the toolkit does not know them yet: asked of
// the window manager.
QMargins coming_frame_margins(const QWidget* window) {
  const QMargins known = frame_margins(window);
  // Only an X11 window manager is asked: elsewhere the window system places the window itself.
  if (!known.isNull() || QGuiApplication::platformName() != QLatin1String("xcb")) return known;
  const std::optional<FrameExtents> frame = frame_extents(window->winId());
  if (!frame) return known;
  // In the toolkit's units, rounded up so that the frame surely fits.
  const qreal ratio = window->devicePixelRatioF();
  const auto scaled = [ratio](int pixels) { return static_cast<int>(std::ceil(pixels / ratio)); };
  return {scaled(frame->left), scaled(frame->top), scaled(frame->right), scaled(frame->bottom)};
}

// How long a burst of changes (a program opening several windows) is let settle before the
// windows are listed again, and how often they are listed where nothing tells of changes.
constexpr int kRelistDelayMs = 150;
constexpr int kWindowPollMs = 3000;

// The placement rules in Qt's terms.
QRect fit_qt_window(const QRect& client, const QMargins& frame, const QSize& minimum,
                    const QRect& available, bool centre) {
  const Box fitted =
      fit_window({client.x(), client.y(), client.width(), client.height()},
                 {frame.left(), frame.top(), frame.right(), frame.bottom()},
                 {minimum.width(), minimum.height()},
                 {available.x(), available.y(), available.width(), available.height()}, centre);
  return {fitted.x, fitted.y, fitted.width, fitted.height};
}

}  // namespace

Tmain_frm::Tmain_frm(const Desktop& desktop, const std::filesystem::path& executable, bool use_tray)
    : executable_(executable) {
  setObjectName(QStringLiteral("main_frm"));
  setWindowTitle(ja("Zorvek ( 環境設定 )"));
  resize(wanted_size());
  // Files dropped from a file manager anywhere on the window join the launch list.
  setAcceptDrops(true);
  build_widgets();

  handle_box_ = std::make_unique<QtListBox>(handle_lst, true);
  kill_box_ = std::make_unique<QtListBox>(kill_lst, false);
  active_box_ = std::make_unique<QtListBox>(active_lst, false);
  selector_ = std::make_unique<QtSelector>(kankyou_cmb);
  count_label_ = std::make_unique<QtLabel>(count_lbl, ja("選択している行: %1"));
  prompts_ = std::make_unique<QtPrompts>(this, use_tray);

  build_actions();
  build_menus();
  build_tray(use_tray);
  build_keys();
  log_item_ = std::make_unique<QtCheckItem>(flg_log_mnu);
  tray_menu_ =
      std::make_unique<QtTrayMenu>(tray_pop, [this](int tag) { controller_->switch_kankyou(tag); });

  // The dialogs live from start to end, as the main window does.
  get_name_dlg = std::make_unique<Tget_name_dlg>(DialogOwner(this, use_tray));
  const MainView view{*handle_box_,  *kill_box_, *active_box_, *selector_,
                      *count_label_, *log_item_, *tray_menu_,  *get_name_dlg,
                      *this,         *prompts_,  *this};
  // The kill list's marks follow the windows as last listed, and the list's own changes.
  listed_windows_ = std::make_unique<ListedWindows>(desktop.windows);
  listed_windows_->on_listed([this] { mark_kill_targets(false); });
  controller_ = std::make_unique<MainController>(
      view, Desktop{*listed_windows_, desktop.shell, desktop.clock, desktop.scheduler}, executable);
  const QAbstractItemModel* kill_model = kill_lst->model();
  const auto remark = [this] { mark_kill_targets(true); };
  connect(kill_model, &QAbstractItemModel::rowsInserted, this, remark);
  connect(kill_model, &QAbstractItemModel::rowsRemoved, this, remark);
  connect(kill_model, &QAbstractItemModel::rowsMoved, this, remark);
  connect(kill_model, &QAbstractItemModel::dataChanged, this, remark);
  connect(kill_model, &QAbstractItemModel::layoutChanged, this, remark);
  connect(kill_model, &QAbstractItemModel::modelReset, this, remark);

  connect(kankyou_cmb, &QComboBox::currentIndexChanged, this,
          [this] { controller_->kankyou_cmb_change(); });
  connect(handle_lst, &QListWidget::itemSelectionChanged, this,
          [this] { controller_->handle_lstClick(); });
  // Pressed from the keyboard as often as with the mouse: what it adds becomes the selection.
  connect(kill_sbtn, &QToolButton::clicked, add_kill_act, &QAction::trigger);
  // The kill group changes its height with the splitter and the window.
  kill_gbx->installEventFilter(this);
  connect(splitter1, &QSplitter::splitterMoved, this, [this] {
    kept_.sizes().divided();
    note_given_sizes();
  });

  controller_->form_create();

  About_dlg = std::make_unique<TAbout_dlg>(desktop.shell, *prompts_);
  // The window exists on the desktop, titled, from the start, also while it is hidden: it is one
  // of the open windows, and a close request can reach it.
  winId();
  // The list was read before the window existed; a window shown at once shows it read again, with
  // its own title in it. (From the tray, the list is read afresh at every showing.)
  if (starts_shown()) controller_->get_list_btnClick();
}

Tmain_frm::~Tmain_frm() {
  // The widgets are deleted after this class's members are gone and while the object is no
  // longer a Tmain_frm; a list emptied then must not call back into it.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

bool Tmain_frm::starts_shown() const {
  return controller_->hide_done_flg() || !tray_available();
}

QAction* Tmain_frm::make_action(const char* name, const QString& caption,
                                std::optional<Image> picture, std::function<void()> execute) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  if (picture) pictures_.emplace_back(action, *picture);
  connect(action, &QAction::triggered, this, [execute = std::move(execute)] { execute(); });
  return action;
}

void Tmain_frm::build_actions() {
  const auto act = [&](const char* name, const char* caption, std::optional<Image> picture,
                       void (MainController::*handler)()) {
    return make_action(name, ja(caption), picture,
                       [this, handler] { (controller_.get()->*handler)(); });
  };

  // Open-window list.
  kill_kidou_act =
      act("kill_kidou_act", "プロセス終了", Image::close_window, &MainController::kill_kidou);
  search_kidou_act = act("search_kidou_act", "検索", Image::search, &MainController::search);
  next_kidou_act =
      act("next_kidou_act", "次候補検索", Image::search_next, &MainController::next_search);
  update_list_act =
      act("update_list_act", "リスト更新", Image::refresh, &MainController::get_list_btnClick);
  // Kill list.
  kill_kill_act =
      act("kill_kill_act", "プロセス終了", Image::close_window, &MainController::kill_process);
  sort_kill_act = act("sort_kill_act", "並び替え", Image::sort, &MainController::sort_kill);
  edit_kill_lst = act("edit_kill_lst", "編集", Image::edit, &MainController::edit_kill);
  delete_kill_act = act("delete_kill_act", "削除", Image::remove, &MainController::delete_kill);
  // Launch list.
  action_active_act =
      act("action_active_act", "起動", Image::launch, &MainController::action_active);
  sort_active_act = act("sort_active_act", "並び替え", Image::sort, &MainController::sort_active);
  edit_active_act = act("edit_active_act", "編集", Image::edit, &MainController::edit_active);
  delete_active_act =
      act("delete_active_act", "削除", Image::remove, &MainController::delete_active);
  // Adding without drag and drop.
  add_kill_act = act("add_kill_act", "終了プロセス一覧に追加", std::nullopt,
                     &MainController::add_titles_by_key);
  input_kill_act =
      act("input_kill_act", "入力して追加…", std::nullopt, &MainController::input_kill);
  add_active_act =
      make_action("add_active_act", ja("追加…"), std::nullopt, [this] { choose_active_files(); });
  input_active_act =
      act("input_active_act", "入力して追加…", std::nullopt, &MainController::input_active);
  // Environments.
  make_kankyou_act =
      act("make_kankyou_act", "環境作成", Image::create, &MainController::make_kankyou_click);
  change_kankyouname_act = act("change_kankyouname_act", "環境名の変更", std::nullopt,
                               &MainController::change_kankyouname);
  saveas_kankyou_act = act("saveas_kankyou_act", "環境に名前を付けて保存", std::nullopt,
                           &MainController::saveas_kankyou);
  save_kankyou_act =
      act("save_kankyou_act", "環境の保存", Image::save, &MainController::save_kankyou);
  del_kankyou_act =
      act("del_kankyou_act", "環境削除", Image::close_window, &MainController::delete_kankyou);
  // Help.
  version_act = make_action("version_act", ja("バージョン情報(&V)"), std::nullopt,
                            [this] { DialogOwner(this, tray_available()).exec(*About_dlg); });
  help_act = act("help_act", "ヘルプ", Image::help, &MainController::help_click);

  flg_log_mnu = new QAction(ja("ログを保存する"), this);
  flg_log_mnu->setObjectName(QStringLiteral("flg_log_mnu"));
  flg_log_mnu->setCheckable(true);

  // The check mark is the desktop's autostart entry, read again whenever the menu opens.
  autostart_act = make_action("autostart_act", ja("ログイン時に起動"), std::nullopt, [this] {
    run_command(*prompts_,
                [&] { set_autostart(autostart_entry(), executable_, autostart_act->isChecked()); });
    autostart_act->setChecked(autostart_enabled(autostart_entry(), executable_));
  });
  autostart_act->setCheckable(true);
}

void Tmain_frm::build_widgets() {
  // The splitter holds the environment and its launch list above, the kill group below; the kill
  // group keeps its height when the window is resized.
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  setCentralWidget(client_);
  splitter1 = new QSplitter(Qt::Vertical, client_);
  splitter1->setObjectName(QStringLiteral("splitter1"));
  splitter1->setChildrenCollapsible(false);
  auto* client_layout = new QVBoxLayout(client_);
  const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
  client_layout->setContentsMargins(margin, margin / 2, margin, margin);
  client_layout->addWidget(splitter1);

  // The two parts join the splitter when the window is first shown: a splitter measures what it
  // holds as soon as it holds it, and measuring text loads the fonts, which a start into the tray
  // does without.
  top_pnl = new QWidget(client_);
  top_pnl->setObjectName(QStringLiteral("top_pnl"));
  Panel1 = new QFrame(top_pnl);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Label1 = make_label(Panel1, "Label1", ja("環境名"));
  QFont bold = Label1->font();
  bold.setBold(true);
  bold.setPixelSize(16);
  Label1->setFont(bold);
  kankyou_cmb = new QComboBox(Panel1);
  kankyou_cmb->setObjectName(QStringLiteral("kankyou_cmb"));
  kankyou_cmb->setInsertPolicy(QComboBox::NoInsert);
  kankyou_cmb->setToolTip(ja("環境を選択し，切り替える事ができます"));
  kankyou_cmb->setAccessibleName(ja("環境名"));
  kankyou_cmb->setAccessibleDescription(kankyou_cmb->toolTip());
  // A long name must not widen the window: the selector takes the room it is given.
  kankyou_cmb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  kankyou_cmb->setMinimumContentsLength(10);
  kankyou_cmb->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  show_entries_whole(kankyou_cmb->view());
  Label1->setBuddy(kankyou_cmb);
  auto* panel_layout = new QVBoxLayout(Panel1);
  panel_layout->addWidget(Label1);
  panel_layout->addWidget(kankyou_cmb);

  active_gbx = new QGroupBox(top_pnl);  // captioned when first shown: a caption is measured
  active_gbx->setObjectName(QStringLiteral("active_gbx"));
  active_lst = make_list(active_gbx, "active_lst", ja("起動プロセス一覧（切り替えで開くもの）"));
  active_lst->setToolTip(ja("実行ファイルをドラッグアンドドロップして下さい"));
  active_lst->setAccessibleDescription(active_lst->toolTip());
  (new QVBoxLayout(active_gbx))->addWidget(active_lst);

  auto* top_layout = new QHBoxLayout(top_pnl);
  top_layout->setContentsMargins(0, 0, 0, 0);
  auto* left_column = new QVBoxLayout;
  left_column->addWidget(Panel1);
  left_column->addStretch();
  top_layout->addLayout(left_column, 2);
  top_layout->addWidget(active_gbx, 3);

  kill_gbx = new QGroupBox(client_);
  kill_gbx->setObjectName(QStringLiteral("kill_gbx"));
  handle_lbl = make_label(kill_gbx, "handle_lbl", ja("起動 プロセス一覧"));
  line_lbl = make_label(kill_gbx, "line_lbl", ja("行"));
  count_lbl = make_label(kill_gbx, "count_lbl", QString());
  QFont count_font = count_lbl->font();
  count_font.setPixelSize(15);
  count_lbl->setFont(count_font);
  count_lbl->setAutoFillBackground(true);
  count_lbl->setBackgroundRole(QPalette::HighlightedText);
  handle_lst = make_list<TitleDragList>(kill_gbx, "handle_lst", ja("開いているウィンドウの一覧"));
  handle_lst->setDragDropMode(QAbstractItemView::DragOnly);
  handle_lbl->setBuddy(handle_lst);

  kill_sbtn = new QToolButton(kill_gbx);
  kill_sbtn->setObjectName(QStringLiteral("kill_sbtn"));
  const QString add_hint = ja("選択したプロセスを、終了プロセス一覧に追加します。");
  kill_sbtn->setToolTip(add_hint);
  kill_sbtn->setAccessibleName(ja("終了プロセス一覧に追加"));
  kill_sbtn->setAccessibleDescription(add_hint);
  kill_sbtn->setIconSize(QSize(24, 24));
  kill_sbtn->setMinimumSize(40, 44);

  kill_lbl = make_label(kill_gbx, "kill_lbl", ja("終了 プロセス一覧"));
  kill_lst = make_list(kill_gbx, "kill_lst", ja("終了プロセス一覧（切り替えで閉じるもの）"));
  kill_lst->setAcceptDrops(true);
  kill_lst->viewport()->installEventFilter(this);
  kill_lbl->setBuddy(kill_lst);

  auto* handle_head = new QHBoxLayout;
  handle_head->addWidget(handle_lbl);
  handle_head->addSpacing(12);
  handle_head->addWidget(line_lbl);
  handle_head->addWidget(count_lbl);
  handle_head->addStretch();
  auto* kill_layout = new QGridLayout(kill_gbx);
  kill_layout->addLayout(handle_head, 0, 0);
  kill_layout->addWidget(kill_lbl, 0, 2);
  kill_layout->addWidget(handle_lst, 1, 0);
  kill_layout->addWidget(kill_sbtn, 1, 1, Qt::AlignCenter);
  kill_layout->addWidget(kill_lst, 1, 2);
  kill_layout->setColumnStretch(0, 2);
  kill_layout->setColumnStretch(2, 3);
  kill_layout->setRowStretch(1, 1);

  setTabOrder(kankyou_cmb, active_lst);
  setTabOrder(active_lst, handle_lst);
  setTabOrder(handle_lst, kill_sbtn);
  setTabOrder(kill_sbtn, kill_lst);
}

QMenu* Tmain_frm::make_popup(const char* name, std::initializer_list<QAction*> items) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QString::fromLatin1(name));
  for (QAction* item : items) {
    if (item == nullptr) {
      menu->addSeparator();
    } else {
      menu->addAction(item);
    }
  }
  return menu;
}

void Tmain_frm::attach_popup(QWidget* widget, QMenu* menu) {
  widget->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(widget, &QWidget::customContextMenuRequested, this, [widget, menu](const QPoint& at) {
    const auto* view = qobject_cast<QAbstractScrollArea*>(widget);
    menu->popup((view != nullptr ? view->viewport() : widget)->mapToGlobal(at));
  });
  // Shift+F10, as the menu key: the menu opens at the current entry.
  auto* key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), widget);
  key->setContext(Qt::WidgetShortcut);
  connect(key, &QShortcut::activated, this, [widget, menu] {
    QPoint at = widget->rect().center();
    if (const auto* list = qobject_cast<QAbstractItemView*>(widget)) {
      const QRect item = list->visualRect(list->currentIndex());
      at = item.isValid() ? list->viewport()->mapTo(widget, item.bottomLeft()) : QPoint(0, 0);
    }
    menu->popup(widget->mapToGlobal(at));
  });
}

void Tmain_frm::build_menus() {
  QMenu* File1 = menuBar()->addMenu(ja("ファイル(&F)"));
  File1->setObjectName(QStringLiteral("File1"));
  QAction* close_mnu = File1->addAction(ja("閉じる(&C)"), this, [this] { close(); });
  close_mnu->setObjectName(QStringLiteral("close_mnu"));
  File1->addSeparator();
  QAction* end_mnu =
      File1->addAction(ja("終了(&E)"), this, [this] { controller_->end_pop_click(); });
  end_mnu->setObjectName(QStringLiteral("end_mnu"));

  QMenu* Edit1 = menuBar()->addMenu(ja("編集(&E)"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->addAction(search_kidou_act);
  Edit1->addAction(next_kidou_act);
  Edit1->addSeparator();
  // These two show captions of their own for the list they edit.
  QAction* N9 = Edit1->addAction(ja("起動プロセス編集"), edit_active_act, &QAction::trigger);
  N9->setObjectName(QStringLiteral("N9"));
  pictures_.emplace_back(N9, Image::edit);
  Edit1->addAction(ja("起動プロセスを追加…"), add_active_act, &QAction::trigger)
      ->setObjectName(QStringLiteral("add_active_mnu"));
  Edit1->addAction(ja("起動プロセスを入力して追加…"), input_active_act, &QAction::trigger)
      ->setObjectName(QStringLiteral("input_active_mnu"));
  Edit1->addSeparator();
  QAction* N8 = Edit1->addAction(ja("終了プロセス修正"), edit_kill_lst, &QAction::trigger);
  N8->setObjectName(QStringLiteral("N8"));
  pictures_.emplace_back(N8, Image::edit);
  Edit1->addAction(ja("終了プロセスを入力して追加…"), input_kill_act, &QAction::trigger)
      ->setObjectName(QStringLiteral("input_kill_mnu"));

  QMenu* N3 = menuBar()->addMenu(ja("設定(&S)"));
  N3->setObjectName(QStringLiteral("N3"));
  for (QAction* a : {make_kankyou_act, change_kankyouname_act, saveas_kankyou_act, save_kankyou_act,
                     del_kankyou_act}) {
    N3->addAction(a);
  }
  N3->addSeparator();
  N3->addAction(flg_log_mnu);
  N3->addAction(autostart_act);
  connect(N3, &QMenu::aboutToShow, this,
          [this] { autostart_act->setChecked(autostart_enabled(autostart_entry(), executable_)); });

  QMenu* Help1 = menuBar()->addMenu(ja("ヘルプ(&H)"));
  Help1->setObjectName(QStringLiteral("Help1"));
  Help1->addAction(version_act);
  Help1->addAction(help_act);

  itiran_pop = make_popup("itiran_pop", {kill_kidou_act, add_kill_act, nullptr, search_kidou_act,
                                         next_kidou_act, nullptr, update_list_act});
  attach_popup(handle_lst, itiran_pop);
  kill_lst_pop = make_popup("kill_lst_pop", {kill_kill_act, sort_kill_act, edit_kill_lst,
                                             input_kill_act, nullptr, delete_kill_act});
  attach_popup(kill_lst, kill_lst_pop);
  active_lst_pop =
      make_popup("active_lst_pop", {action_active_act, sort_active_act, edit_active_act,
                                    add_active_act, input_active_act, nullptr, delete_active_act});
  attach_popup(active_lst, active_lst_pop);
  attach_popup(active_gbx, active_lst_pop);
  kankyou_pop = make_popup("kankyou_pop", {make_kankyou_act, change_kankyouname_act,
                                           saveas_kankyou_act, save_kankyou_act, del_kankyou_act});
  attach_popup(kankyou_cmb, kankyou_pop);

  connect(kill_lst, &QListWidget::itemDoubleClicked, edit_kill_lst, &QAction::trigger);
  connect(active_lst, &QListWidget::itemDoubleClicked, edit_active_act, &QAction::trigger);
}

void Tmain_frm::build_tray(bool use_tray) {
  tray_pop = new QMenu(ja("環境切替(&K)"), this);
  tray_pop->setObjectName(QStringLiteral("tray_pop"));
  QAction* settei_pop =
      tray_pop->addAction(ja("設定"), this, [this] { controller_->settei_pop_click(); });
  settei_pop->setObjectName(QStringLiteral("settei_pop"));
  tray_pop->addAction(version_act);
  tray_pop->addAction(help_act);
  QAction* end_pop =
      tray_pop->addAction(ja("バイバイ"), this, [this] { controller_->end_pop_click(); });
  end_pop->setObjectName(QStringLiteral("end_pop"));
  tray_pop->addSeparator()->setObjectName(QStringLiteral("N2"));

  // The editor offers the tray's menu too: without a notification area it is the only way to
  // switch, and with one it keeps the switch within reach of the keyboard.
  menuBar()->addMenu(tray_pop);
  if (!use_tray) return;
  TrayIcon1 = new QSystemTrayIcon(tray_image(), this);
  connect(tray_pop, &QMenu::aboutToShow, this, [this] { load_pictures(); });
  TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
  TrayIcon1->setToolTip(QStringLiteral("Zorvek"));
  TrayIcon1->setContextMenu(tray_pop);
  connect(TrayIcon1, &QSystemTrayIcon::activated, this,
          [this,
           status_notifier = tray_is_status_notifier()](QSystemTrayIcon::ActivationReason reason) {
            if (tray_asks_for_menu(reason, status_notifier)) {
              show_tray_menu();
              return;
            }
            if (!tray_opens_editor(reason, status_notifier)) return;
            // The list is read before the window shows, while the desktop's view of it is settled.
            controller_->tray_icon_restore();
            restore_main_window();
          });
  TrayIcon1->show();
}

void Tmain_frm::show_tray_menu() {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    tray_pop->popup(QCursor::pos());
    return;
  }
  // On Wayland a menu opens only from a window of its program, and a free-standing one could not
  // be placed: the same menu opens from the editor's menu bar.
  controller_->settei_pop_click();
  const auto open = [this] {
    if (isVisible()) menuBar()->setActiveAction(tray_pop->menuAction());
  };
  if (QGuiApplication::focusWindow() == windowHandle()) {
    open();
    return;
  }
  // Not before the window has the keyboard: the menu follows the focus.
  auto* waiting = new QObject(this);
  connect(qApp, &QGuiApplication::focusWindowChanged, waiting, [this, waiting, open](QWindow* w) {
    if (w == nullptr || w != windowHandle()) return;
    waiting->deleteLater();
    open();
  });
  QTimer::singleShot(3000, waiting, &QObject::deleteLater);
}

void Tmain_frm::load_pictures() {
  if (pictures_loaded_) return;
  pictures_loaded_ = true;
  for (const auto& [action, picture] : pictures_) action->setIcon(image(picture));
  kill_sbtn->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
}

void Tmain_frm::decorate() {
  if (decorated_) return;
  decorated_ = true;
  load_qt_translations();
  setWindowIcon(image(Image::program));
  load_pictures();
  // The selector's text can be typed in once there is a window to type in (an edit field
  // measures its text as it is made, which loads the fonts).
  kankyou_cmb->setEditable(true);
  kankyou_cmb->setInsertPolicy(QComboBox::NoInsert);
  active_gbx->setTitle(ja("起動プロセス一覧"));
  kill_gbx->setTitle(ja("終了プロセス選択"));
  connect(kankyou_cmb->lineEdit(), &QLineEdit::returnPressed, this, [this] { kankyou_entered(); });
  // Files dropped on the selector belong to the launch list like any other drop on the window.
  kankyou_cmb->lineEdit()->setAcceptDrops(false);
  attach_popup(kankyou_cmb->lineEdit(), kankyou_pop);
  splitter1->addWidget(top_pnl);
  splitter1->addWidget(kill_gbx);
  splitter1->setStretchFactor(0, 1);
  splitter1->setStretchFactor(1, 0);
  kankyou_cmb->lineEdit()->setAccessibleName(kankyou_cmb->accessibleName());
  kankyou_cmb->lineEdit()->setAccessibleDescription(kankyou_cmb->accessibleDescription());
  // Sizes that follow the font: a list shows a few lines at least, the count a few digits.
  const QFontMetrics metrics(font());
  // The kill list's marks are as high as its text.
  kill_lst->setIconSize(QSize(metrics.height(), metrics.height()));
  for (QListWidget* list : {active_lst, handle_lst, kill_lst}) {
    list->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('M')) * 8,
                         (metrics.height() + 6) * 3 + 2 * list->frameWidth());
  }
  count_lbl->setMinimumWidth(
      QFontMetrics(count_lbl->font()).horizontalAdvance(QStringLiteral("0000")));
  mark_kill_targets(false);
  // The style's own sizes count in the minimum worked out before the window is shown.
  ensurePolished();
  for (QLayout* layout : findChildren<QLayout*>()) layout->invalidate();
}

void Tmain_frm::build_keys() {
  // The keys act on the list with the focus.
  const auto list_key = [](QAction* action, QWidget* list, const QKeySequence& key) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    list->addAction(action);
  };
  list_key(delete_kill_act, kill_lst, QKeySequence::Delete);
  list_key(edit_kill_lst, kill_lst, Qt::Key_F2);
  list_key(delete_active_act, active_lst, QKeySequence::Delete);
  list_key(edit_active_act, active_lst, Qt::Key_F2);
  add_kill_act->setShortcuts({Qt::Key_Return, Qt::Key_Enter});
  add_kill_act->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  handle_lst->addAction(add_kill_act);
  save_kankyou_act->setShortcut(QKeySequence::Save);
}

void Tmain_frm::mark_kill_targets(bool later) {
  if (marking_) return;  // the marks' own changes to the list
  if (later) {
    if (!marks_due_) {
      marks_due_ = true;
      QTimer::singleShot(0, this, [this] { mark_kill_targets(false); });
    }
    return;
  }
  marks_due_ = false;
  marking_ = true;
  show_kill_targets(kill_lst, kill_targets(*kill_box_, listed_windows_->last_listing()),
                    pictures_loaded_ ? image(Image::matched) : QIcon());
  marking_ = false;
}

void Tmain_frm::choose_active_files() {
  QFileDialog chooser(this, ja("起動プロセスの追加"),
                      chooser_folder_.isEmpty() ? QDir::homePath() : chooser_folder_);
  chooser.setObjectName(QStringLiteral("add_active_dlg"));
  chooser.setFileMode(QFileDialog::ExistingFiles);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  if (DialogOwner(this, tray_available()).exec(chooser) != QDialog::Accepted) return;
  chooser_folder_ = chooser.directory().absolutePath();
  std::vector<std::string> files;
  for (const QString& file : chooser.selectedFiles()) {
    files.push_back(QFile::encodeName(file).toStdString());
  }
  controller_->add_active_files(files);
}

Tmain_frm::Placement Tmain_frm::plan_placement(bool centre) const {
  const QScreen* screen = this->screen();
  const QSize minimum = minimumSizeHint().expandedTo(minimumSize());
  const QRect available =
      screen != nullptr ? screen->availableGeometry() : QRect(QPoint(0, 0), wanted_size());
  // The window manager is asked once.
  if (!coming_frame_) coming_frame_ = coming_frame_margins(this);
  const QRect client =
      fit_qt_window(QRect(pos(), wanted_size()), *coming_frame_, minimum, available, centre);
  const QMargins margins = client_->layout()->contentsMargins();
  const int total = client.height() - menuBar()->heightForWidth(client.width()) - margins.top() -
                    margins.bottom() - splitter1->handleWidth();
  const int kill =
      fit_lower_part(kept_.wanted().kill_height, total, top_pnl->minimumSizeHint().height(),
                     kill_gbx->minimumSizeHint().height());
  return {client, kill};
}

void Tmain_frm::place_window() {
  if (placed_) {
    // Back from the tray: still where it was, unless the screen has changed meanwhile.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) keep_frame_on_screen();
    return;
  }
  placed_ = true;
  // The minimum from the polished controls, rather than what was worked out before.
  layout()->invalidate();
  layout()->activate();
  const Placement placement = plan_placement(true);
  setGeometry(placement.client);
  // From the splitter as it now is, which the menu bar's real height has settled.
  const int total = splitter1->height() - splitter1->handleWidth();
  const int kill = fit_lower_part(placement.kill_height, total, top_pnl->minimumSizeHint().height(),
                                  kill_gbx->minimumSizeHint().height());
  splitter1->setSizes({total - kill, kill});
  kept_.sizes().placed(width(), height());
  // Maximized at the last end: it comes back so, and unmaximized to the size just given.
  if (kept_.wanted_maximized()) setWindowState(windowState() | Qt::WindowMaximized);
}

void Tmain_frm::keep_frame_on_screen() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const QRect fitted = fit_qt_window(geometry(), frame_margins(this), minimumSize(),
                                     screen->availableGeometry(), false);
  if (fitted == geometry()) return;
  setGeometry(fitted);
  kept_.sizes().placed(width(), height());
}

bool Tmain_frm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == kill_lst->viewport()) return kill_lst_drag(event);
  if (watched == kill_gbx && event->type() == QEvent::Resize) note_given_sizes();
  return QMainWindow::eventFilter(watched, event);
}

bool Tmain_frm::kill_lst_drag(QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* drag = static_cast<QDropEvent*>(event);
  // The list takes the drop, so files dropped on it must reach the launch list from here.
  if (drag->mimeData()->hasUrls()) {
    if (type == QEvent::Drop) {
      take_files(drag);
    } else {
      accept_copy(drag);
    }
    return true;
  }
  const ListId source = dragged_from(drag->mimeData(), handle_lst) ? ListId::handle_lst
                        : drag->source() == kill_lst               ? ListId::kill_lst
                        : drag->source() == active_lst             ? ListId::active_lst
                                                                   : ListId::other;
  if (!kill_lstDragOver(source)) {
    drag->ignore();
    return true;
  }
  drag->acceptProposedAction();
  if (type == QEvent::Drop) controller_->add_titles();
  return true;
}

std::vector<std::string> Tmain_frm::dropped_files(const QMimeData* data) {
  std::vector<std::string> files;
  if (data == nullptr) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return files;
}

void Tmain_frm::accept_copy(QDropEvent* event) {
  // Only the name is taken: the source must never take the drop for a move and delete the file.
  if (!(event->possibleActions() & Qt::CopyAction)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void Tmain_frm::take_files(QDropEvent* event) {
  const std::vector<std::string> files = dropped_files(event->mimeData());
  accept_copy(event);
  if (files.empty() || !event->isAccepted()) return;
  // After the drop is through, so that a message about a refused name never holds the program
  // the files came from in its drag.
  QTimer::singleShot(0, this, [this, files] { controller_->drop_files(files); });
}

void Tmain_frm::dragEnterEvent(QDragEnterEvent* event) {
  // Whether the files are local is checked at the drop: asking now would fetch the data from
  // the source at every move.
  if (event->mimeData()->hasUrls()) accept_copy(event);
}

void Tmain_frm::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) accept_copy(event);
}

void Tmain_frm::dropEvent(QDropEvent* event) {
  take_files(event);
}

void Tmain_frm::showEvent(QShowEvent* event) {
  place_window();
  QMainWindow::showEvent(event);
  follow_windows(true);
}

void Tmain_frm::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  follow_windows(false);
}

void Tmain_frm::follow_windows(bool on) {
  delete std::exchange(window_changes_, nullptr);
  if (window_poll_ != nullptr) window_poll_->stop();
  if (relist_timer_ != nullptr) relist_timer_->stop();
  listed_windows_->follow_changes(on);
  if (!on) return;
  if (relist_timer_ == nullptr) {
    relist_timer_ = new QTimer(this);
    relist_timer_->setSingleShot(true);
    relist_timer_->setInterval(kRelistDelayMs);
    connect(relist_timer_, &QTimer::timeout, this, [this] {
      listed_windows_->top_level_windows();
      // What the listing's own replies brought in is never signalled on the descriptor.
      windows_may_have_changed();
    });
  }
  const int descriptor = listed_windows_->change_descriptor();
  if (descriptor >= 0) {
    window_changes_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(window_changes_, &QSocketNotifier::activated, this,
            [this] { windows_may_have_changed(); });
    return;
  }
  if (window_poll_ == nullptr) {
    window_poll_ = new QTimer(this);
    window_poll_->setInterval(kWindowPollMs);
    connect(window_poll_, &QTimer::timeout, this, [this] { windows_may_have_changed(); });
  }
  window_poll_->start();
}

void Tmain_frm::windows_may_have_changed() {
  // A lost connection reads as ever ready: it is watched no more.
  if (window_changes_ != nullptr && listed_windows_->change_descriptor() < 0) {
    window_changes_->setEnabled(false);
  }
  if (listed_windows_->changed() && !relist_timer_->isActive()) relist_timer_->start();
}

void Tmain_frm::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // The window manager tells the frame's size only once the window is on screen: a frame that
  // then sticks out of the work area (the title bar above it) is brought in, once.
  if (!placed_ || frame_checked_ || frame_margins(this).isNull()) return;
  frame_checked_ = true;
  QTimer::singleShot(0, this, [this] { keep_frame_on_screen(); });
}

void Tmain_frm::setVisible(bool visible) {
  if (visible) decorate();
  if (visible && !isVisible() && tray_available()) {
    // The tray icon stands for the program: no taskbar button for the window.
    keep_off_taskbar(winId());
    // Sent to the tray from the minimized state, the window still has that state, or it would
    // come back minimized. Leaving it maps the window: done only now, as it is to show anyway
    // (done while hidden it leaves an unpainted window on screen that Qt takes for hidden).
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  }
  QMainWindow::setVisible(visible);
}

void Tmain_frm::kankyou_entered() {
  // Typing only edits the text; Enter chooses. A text naming an entry has already made it the
  // current one (the selector's change handler ran); any other text reloads the current entry.
  const int current = kankyou_cmb->currentIndex();
  if (current >= 0 && kankyou_cmb->currentText() == kankyou_cmb->itemText(current)) return;
  controller_->kankyou_cmb_typed();
}

void Tmain_frm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMaximized()) {
    kept_.sizes().maximized(sizes_now());
  }
  // The minimize button sends the window to the tray, once the state change is through.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_available()) {
    QTimer::singleShot(0, this, [this] { controller_->tray_icon_minimize(); });
  }
}

void Tmain_frm::closeEvent(QCloseEvent* event) {
  // The window never closes: it goes away and the program keeps running.
  event->ignore();
  controller_->form_close_query();
}

void Tmain_frm::FormDestroy() {
  controller_->form_destroy();
}

int Tmain_frm::property(WindowProperty p) const {
  if (p == WindowProperty::log_checked) return flg_log_mnu->isChecked() ? 1 : 0;
  // What the window has right now, once its layout is through.
  return kept_.value(p, shown_normal() ? std::optional(sizes_now()) : std::nullopt,
                     placed_ ? std::optional(isMaximized()) : std::nullopt);
}

void Tmain_frm::set_property(WindowProperty p, int value) {
  if (p == WindowProperty::log_checked) {
    flg_log_mnu->setChecked(value != 0);
    return;
  }
  // Applied, within the screen and the controls' needs, when the window is first shown.
  if (kept_.take(p, value) && placed_) {
    placed_ = false;
    place_window();
  }
}

WindowSizes Tmain_frm::sizes_now() const {
  // The top of the splitter's bar is counted from the top of the client area (below the menu bar).
  return {width(), height(), active_gbx->height(), kill_gbx->height(),
          splitter1->y() + splitter1->handle(1)->y()};
}

bool Tmain_frm::shown_normal() const {
  return placed_ && isVisible() &&
         !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

void Tmain_frm::note_given_sizes() {
  if (sizes_due_) return;
  sizes_due_ = true;
  // Once the layout has followed (the splitter places its bar after its parts), and not while
  // the window is becoming maximized.
  QTimer::singleShot(0, this, [this] {
    sizes_due_ = false;
    if (shown_normal()) kept_.sizes().shown(sizes_now());
  });
}

void Tmain_frm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  note_given_sizes();
}

void Tmain_frm::minimize_main_window() {
  if (tray_available()) {
    controller_->tray_icon_minimize();
  } else {
    showMinimized();
  }
}

void Tmain_frm::show_main_window() {
  show();
}

void Tmain_frm::hide_main_window() {
  hide();
}

void Tmain_frm::restore_main_window() {
  show();
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}

void Tmain_frm::set_tray_tip(const std::string& text) {
  if (TrayIcon1 != nullptr) TrayIcon1->setToolTip(to_qstring(text));
}

void Tmain_frm::notify(const std::string& title, const std::string& text) {
  if (TrayIcon1 != nullptr && QSystemTrayIcon::supportsMessages()) {
    TrayIcon1->showMessage(to_qstring(title), to_qstring(text), QSystemTrayIcon::Warning);
    return;
  }
  // Not modal: a notification never holds the program, nor the next switch.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Zorvek"), to_qstring(title),
                              QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("switch_report"));
  box->setInformativeText(to_qstring(text));
  box->setModal(false);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
}

void Tmain_frm::quit() {
  // exit() rather than quit(): quit() would first ask the windows to close, which this one refuses.
  QCoreApplication::exit(0);
}

}  // namespace zorvek
