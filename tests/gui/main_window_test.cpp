/*
 * Drives the main editor window, Tmain_frm, over a fake window system, shell and clock, with its
 * joutai.INI in a temporary directory. Tests cover the first-start sample, the menus, switching
 * environments, autostart, layout at several sizes and fonts, geometry kept in joutai.INI, drag
 * and drop, keyboard use, accessible names, kill-list marks and the name dialog. Each test writes
 * joutai.INI before make(), as the window reads it while being built. Modal dialogs are answered
 * by zero-delay timers queued before the call that opens them, since the dialog's own event loop
 * runs those timers.
 */
#include "forms/qt/Main.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include "forms/qt/get_name_dlg.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_window_system.h"
#include "platform/qt/kill_marks.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/title_drag.h"
#include "store/environment_store.h"
#include "support/temp_dir.h"

// Readable failures for Qt's strings.
void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace zorvek {
namespace {

// Builds the QString from UTF-8 bytes so the Japanese literals compare as the characters they
// spell.
QString ja(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Finds controls as a screen reader names them: the first child of type T whose accessible name
// matches, or nullptr.
template <typename T>
T* find_accessible(QWidget* root, const QString& name) {
  for (T* w : root->findChildren<T*>()) {
    if (w->accessibleName() == name) return w;
  }
  return nullptr;
}

QStringList items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Separators come out as "-", so a menu's whole layout compares as one list.
QStringList captions(const QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? "-" : a->text());
  return out;
}

// Matches the menu bar caption exactly, including its & mnemonic; nullptr when no menu has that
// title.
QMenu* menu_named(QMainWindow& w, const QString& title) {
  for (QAction* a : w.menuBar()->actions()) {
    if (a->text() == title) return a->menu();
  }
  return nullptr;
}

class MainWindowTest : public ::testing::Test {
 protected:
  // Opened in this order, yet the open-window list shows them sorted by title, so row 1 is
  // "Terminal".
  MainWindowTest() {
    windows.add(1, "Terminal");
    windows.add(2, "Editor - notes.txt");
  }
  // Offscreen there is no notification area: the window offers the tray menu itself.
  std::unique_ptr<Tmain_frm> make(Scheduler* scheduler = nullptr) {
    // dir / "zorvek" is the program path the autostart entry runs; false says there is no tray,
    // and the scheduler stays null unless a test passes one.
    return std::make_unique<Tmain_frm>(Desktop{windows, shell, clock, scheduler}, dir / "zorvek",
                                       false);
  }

  testing::TempDir dir;
  FakeWindowSystem windows;
  FakeShell shell;
  FakeClock clock{2026, 12, 11, 10, 0, 0};
};

// With no joutai.INI the window starts on the sample environment "例" holding ./Readme.txt, at the
// designed 641x565.
TEST_F(MainWindowTest, FirstStartShowsTheSampleInTheDesignedWindow) {
  auto frm = make();
  Tmain_frm& w = *frm;
  EXPECT_EQ(w.windowTitle(), ja("Zorvek ( 環境設定 )"));
  EXPECT_EQ(w.width(), 641);
  EXPECT_EQ(w.height(), 565);
  EXPECT_EQ(w.findChild<QLabel*>("handle_lbl")->text(), ja("起動 プロセス一覧"));
  EXPECT_EQ(w.findChild<QLabel*>("kill_lbl")->text(), ja("終了 プロセス一覧"));

  auto* selector = find_accessible<QComboBox>(&w, ja("環境名"));
  auto* launch = find_accessible<QListWidget>(&w, ja("起動プロセス一覧（切り替えで開くもの）"));
  auto* open = find_accessible<QListWidget>(&w, ja("開いているウィンドウの一覧"));
  auto* kill = find_accessible<QListWidget>(&w, ja("終了プロセス一覧（切り替えで閉じるもの）"));
  auto* add = find_accessible<QToolButton>(&w, ja("終了プロセス一覧に追加"));
  ASSERT_TRUE(selector && launch && open && kill && add);

  EXPECT_EQ(selector->currentText(), ja("例"));
  EXPECT_EQ(items(launch), QStringList{"./Readme.txt"});
  EXPECT_EQ(items(open), (QStringList{"Editor - notes.txt", "Terminal"}));
  EXPECT_EQ(kill->count(), 0);
  // count_lbl counts the selected rows of the open-window list, one at the start.
  EXPECT_EQ(w.findChild<QLabel*>("count_lbl")->text(), "1");
  w.show();
  EXPECT_EQ(w.findChild<QGroupBox*>("kill_gbx")->title(), ja("終了プロセス選択"));
  EXPECT_EQ(w.findChild<QGroupBox*>("active_gbx")->title(), ja("起動プロセス一覧"));
}

TEST_F(MainWindowTest, TheMenusHoldTheirCommandsInOrder) {
  // "two & more" checks that an ampersand in an environment name is doubled in the switch menu
  // rather than taken as a mnemonic.
  testing::write_file(dir / "joutai.INI", "[one]\r\n[two & more]\r\n");
  auto frm = make();
  Tmain_frm& w = *frm;
  ASSERT_TRUE(menu_named(w, ja("ファイル(&F)")) && menu_named(w, ja("設定(&S)")) &&
              menu_named(w, ja("ヘルプ(&H)")) && menu_named(w, ja("環境切替(&K)")));
  EXPECT_EQ(captions(menu_named(w, ja("ファイル(&F)"))),
            (QStringList{ja("閉じる(&C)"), "-", ja("終了(&E)")}));
  EXPECT_EQ(captions(menu_named(w, ja("編集(&E)"))),
            (QStringList{ja("検索"), ja("次候補検索"), "-", ja("起動プロセス編集"),
                         ja("起動プロセスを追加…"), ja("起動プロセスを入力して追加…"), "-",
                         ja("終了プロセス修正"), ja("終了プロセスを入力して追加…")}));
  EXPECT_EQ(captions(menu_named(w, ja("設定(&S)"))),
            (QStringList{ja("環境作成"), ja("環境名の変更"), ja("環境に名前を付けて保存"),
                         ja("環境の保存"), ja("環境削除"), "-", ja("ログを保存する"),
                         ja("ログイン時に起動")}));
  EXPECT_EQ(captions(w.findChild<QMenu*>("itiran_pop")),
            (QStringList{ja("プロセス終了"), ja("終了プロセス一覧に追加"), "-", ja("検索"),
                         ja("次候補検索"), "-", ja("リスト更新")}));
  EXPECT_EQ(captions(w.findChild<QMenu*>("kill_lst_pop")),
            (QStringList{ja("プロセス終了"), ja("並び替え"), ja("編集"), ja("入力して追加…"), "-",
                         ja("削除")}));
  EXPECT_EQ(captions(w.findChild<QMenu*>("active_lst_pop")),
            (QStringList{ja("起動"), ja("並び替え"), ja("編集"), ja("追加…"), ja("入力して追加…"),
                         "-", ja("削除")}));
  EXPECT_EQ(captions(w.findChild<QMenu*>("kankyou_pop")),
            (QStringList{ja("環境作成"), ja("環境名の変更"), ja("環境に名前を付けて保存"),
                         ja("環境の保存"), ja("環境削除")}));
  EXPECT_EQ(captions(menu_named(w, ja("ヘルプ(&H)"))),
            (QStringList{ja("バージョン情報(&V)"), ja("ヘルプ")}));
  // The switch menu has four fixed entries and a separator, then one entry per environment in file
  // order.
  EXPECT_EQ(captions(menu_named(w, ja("環境切替(&K)"))),
            (QStringList{ja("設定"), ja("バージョン情報(&V)"), ja("ヘルプ"), ja("バイバイ"), "-",
                         "one", "two && more"}));
  // Per-environment actions are named kankyou_pop0, kankyou_pop1 and so on, counting from 0.
  EXPECT_NE(w.findChild<QAction*>("kankyou_pop1"), nullptr);
}

TEST_F(MainWindowTest, WithATrayTheEditorStillOffersTheSwitchToTheKeyboard) {
  testing::write_file(dir / "joutai.INI", "[one]\r\n[two]\r\n");
  Tmain_frm w(Desktop{windows, shell, clock, nullptr}, dir / "zorvek", true);
  const QMenu* menu = menu_named(w, ja("環境切替(&K)"));
  ASSERT_NE(menu, nullptr);
  // With a tray the switch menu is still in the menu bar; mid(5) skips the four fixed entries and
  // the separator.
  EXPECT_EQ(captions(menu).mid(5), (QStringList{"one", "two"}));
}

TEST_F(MainWindowTest, TheVersionDialogShowsTheBuildsVersionAndClosesOnEscAndF1) {
  auto frm = make();
  TAbout_dlg& about = frm->about_dialog();
  EXPECT_EQ(about.windowTitle(), ja("バージョン情報"));
  EXPECT_EQ(about.version(), "1.514");
  // Both keys sent to the OK button must hide the dialog; it is shown again before each round.
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_F1}) {
    about.show();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(about.findChild<QPushButton*>("OKButton"), &press);
    EXPECT_FALSE(about.isVisible()) << key;
  }
}

TEST_F(MainWindowTest, ATrayItemSwitchesEnvironments) {
  // Switching to "two" must close the window matched by kill0=Editor (id 2) and open /two.txt.
  // Without a scheduler all of it has happened when trigger() returns.
  testing::write_file(dir / "joutai.INI",
                      "[one]\r\nexe0=/one.txt\r\n[two]\r\nkill0=Editor\r\nexe0=/two.txt\r\n");
  auto frm = make();
  frm->findChild<QAction*>("kankyou_pop1")->trigger();
  EXPECT_EQ(windows.close_requests(), std::vector<WindowId>{2});
  ASSERT_EQ(shell.calls().size(), 1u);
  EXPECT_EQ(shell.calls()[0].file, "/two.txt");
  EXPECT_EQ(frm->findChild<QComboBox*>("kankyou_cmb")->currentText(), "two");
}

TEST_F(MainWindowTest, StartAtLoginWritesAndRemovesTheAutostartEntry) {
  // Points the autostart folder into the temporary directory; the variable is unset at the end.
  const std::string config = (dir / "config").string();
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  auto frm = make();
  QMenu* settings = menu_named(*frm, ja("設定(&S)"));
  auto* act = frm->findChild<QAction*>("autostart_act");
  ASSERT_TRUE(settings && act);
  const auto entry = dir / "config/autostart/zorvek.desktop";

  act->trigger();
  EXPECT_TRUE(act->isChecked());
  const std::string text = testing::read_file(entry);
  // The entry's Exec line holds the program path given to make().
  EXPECT_NE(text.find("\nExec=" + (dir / "zorvek").string() + "\n"), std::string::npos) << text;

  // The mark follows the file whenever the menu opens.
  std::filesystem::remove(entry);
  // Once the file is gone, opening the menu clears the mark; the next two triggers turn autostart
  // on and off again, leaving no file.
  emit settings->aboutToShow();
  EXPECT_FALSE(act->isChecked());
  act->trigger();
  act->trigger();
  EXPECT_FALSE(act->isChecked());
  EXPECT_FALSE(std::filesystem::exists(entry));
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(MainWindowTest, ASwitchWaitsForTheWindowsWithTheEventLoopRunningAndMarksItsEnvironment) {
  testing::write_file(dir / "joutai.INI",
                      "[one]\r\nexe0=/one.txt\r\n"
                      "[two]\r\nkill0=Stubborn\r\nkill1=Editor\r\n"
                      "exe0=/two.txt\r\n");
  // Window 3 never closes on request, so the switch has something to wait for.
  windows.add(3, "Stubborn", /*closes=*/false);
  QtScheduler scheduler(QCoreApplication::instance());
  auto frm = make(&scheduler);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);

  frm->findChild<QAction*>("kankyou_pop1")->trigger();
  // Close requests go out in kill-list order, Stubborn before Editor, and the launch is held back
  // until the wait ends.
  EXPECT_EQ(windows.close_requests(), (std::vector<WindowId>{3, 2}));
  EXPECT_TRUE(shell.calls().empty()) << "the launch waits for the windows";
  QElapsedTimer took;
  took.start();
  // Runs the event loop for at most 5 s until the switch is over; at least 450 ms passing shows it
  // waited for Stubborn, and more than 10 ticks of the 20 ms timer show the loop kept running.
  while (frm->controller().switching() && took.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  EXPECT_GE(took.elapsed(), 450);
  EXPECT_GT(ticks, 10) << "the event loop ran while the switch waited";
  ASSERT_EQ(shell.calls().size(), 1u);

  // The environment switched to is checked, and stays so when the items are made again.
  frm->controller().make_kankyou_items();
  EXPECT_FALSE(frm->findChild<QAction*>("kankyou_pop0")->isChecked());
  EXPECT_TRUE(frm->findChild<QAction*>("kankyou_pop1")->isChecked());
  // Without a tray, what did not go as asked comes in a box that holds nothing up.
  auto* report = frm->findChild<QMessageBox*>("switch_report");
  ASSERT_NE(report, nullptr);
  EXPECT_FALSE(report->isModal());
  EXPECT_TRUE(report->informativeText().contains(QStringLiteral("Stubborn")));
  EXPECT_FALSE(report->informativeText().contains(QStringLiteral("Editor")));
}

TEST_F(MainWindowTest, CancellingAChoiceInTheSelectorPutsItBackOnTheEditedEnvironment) {
  testing::write_file(dir / "joutai.INI", "[one]\r\nexe0=/one.txt\r\n[two]\r\nexe0=/two.txt\r\n");
  auto frm = make();
  frm->show();
  frm->controller().edited().set_changed();
  auto* selector = frm->findChild<QComboBox*>("kankyou_cmb");
  QString asked;
  // Queued before setCurrentIndex because the save question's modal loop runs this timer; Cancel
  // is clicked there.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    asked = box->text();
    box->button(QMessageBox::Cancel)->click();
  });

  selector->setCurrentIndex(1);  // as the user's choice from the list

  // After Cancel the selector, the launch list and the changed flag all stay on "one".
  EXPECT_EQ(asked, ja("one は、変更されています。保存しますか？"));
  EXPECT_EQ(selector->currentText(), "one");
  EXPECT_EQ(items(frm->findChild<QListWidget*>("active_lst")), QStringList{"/one.txt"});
  EXPECT_TRUE(frm->controller().edited().changed_flg());
}

TEST_F(MainWindowTest, ClosingTheWindowNeverClosesIt) {
  auto frm = make();
  Tmain_frm& w = *frm;
  w.show();
  // The window refuses the close event: close() returns false and it stays visible.
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, AddingATitleMarksTheEnvironmentChanged) {
  auto frm = make();
  Tmain_frm& w = *frm;
  auto* open = w.findChild<QListWidget*>("handle_lst");
  // Row 1 of the sorted open-window list is "Terminal".
  open->item(1)->setSelected(true);
  w.findChild<QToolButton*>("kill_sbtn")->click();
  EXPECT_EQ(items(w.findChild<QListWidget*>("kill_lst")), QStringList{"Terminal"});
  // Pressed with Space as often as clicked: what it added is selected.
  EXPECT_TRUE(w.findChild<QListWidget*>("kill_lst")->item(0)->isSelected());
  EXPECT_TRUE(w.controller().edited().changed_flg());
}

// Exact, case-sensitive match; nullptr when no item has that text.
QListWidgetItem* item_named(QListWidget* list, const QString& text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.first();
}

// Sends a whole drag (enter, move, drop) of data to widget; returns whether the drop was taken.
bool drop_on(QWidget* widget, QMimeData* data) {
  // The drop is only sent when the enter event was accepted, otherwise false returns at once.
  const QPointF at(5, 5);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  // Offered for a move too, a drop is only ever taken as a copy: the source keeps its file.
  if (drop.isAccepted()) {
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  }
  return drop.isAccepted();
}

QMimeData* files(const QStringList& paths) {
  // The caller owns the returned data; the tests hold it in a unique_ptr.
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data->setUrls(urls);
  return data;
}

// The leaves of the layout, which must neither overlap nor be squeezed below their needs.
const char* const kControls[] = {"Label1",   "kankyou_cmb", "active_lst", "handle_lbl",
                                 "line_lbl", "count_lbl",   "handle_lst", "kill_sbtn",
                                 "kill_lbl", "kill_lst"};

// Checks that the controls lie inside the window, apart from one another, each at least at its
// minimum size and the captions whole.
void expect_laid_out(QMainWindow& w) {
  std::vector<std::pair<QString, QRect>> placed;
  const QRect inside = w.rect();
  for (const char* name : kControls) {
    auto* c = w.findChild<QWidget*>(name);
    ASSERT_NE(c, nullptr) << name;
    // mapTo gives the top-left in window coordinates, so controls with different parents can be
    // compared.
    const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
    EXPECT_TRUE(inside.contains(r)) << name;
    // A minimum size set on the control wins over the one it suggests.
    const QSize hint = c->minimumSizeHint();
    EXPECT_GE(r.width(), c->minimumWidth() > 0 ? c->minimumWidth() : hint.width()) << name;
    EXPECT_GE(r.height(), c->minimumHeight() > 0 ? c->minimumHeight() : hint.height()) << name;
    // A label with text must be as wide as its size hint, so its caption is not cut.
    if (auto* label = qobject_cast<QLabel*>(c); label != nullptr && !label->text().isEmpty()) {
      EXPECT_GE(r.width(), label->sizeHint().width()) << name;
    }
    for (const auto& [other, rect] : placed) {
      EXPECT_FALSE(rect.intersects(r)) << name << " overlaps " << other.toStdString();
    }
    placed.emplace_back(QString::fromLatin1(name), r);
  }
}

TEST_F(MainWindowTest, LayoutFollowsTheWindowAndNeverOverlaps) {
  auto frm = make();
  Tmain_frm& w = *frm;
  w.show();
  expect_laid_out(w);
  auto* open = w.findChild<QListWidget*>("handle_lst");
  auto* kill = w.findChild<QListWidget*>("kill_lst");
  auto* launch = w.findChild<QListWidget*>("active_lst");
  auto* kill_gbx = w.findChild<QGroupBox*>("kill_gbx");
  const QSize start = w.size();  // the stored size, or as much of it as the screen takes
  const int kill_height = kill_gbx->height();
  const int launch_height = launch->height();

  // As small as it goes: a sensible minimum, and everything still in its place.
  w.resize(1, 1);
  const QSize minimum = w.size();
  EXPECT_EQ(minimum, w.minimumSize());
  EXPECT_LT(minimum.width(), 641);
  EXPECT_LT(minimum.height(), 565);
  EXPECT_GT(minimum.width(), 300);
  EXPECT_GT(minimum.height(), 200);
  expect_laid_out(w);
  const int open_width = open->width();
  const int kill_width = kill->width();

  // Back to where it started: both lists of the kill group share the new width; the kill group
  // is back at its height and the launch list takes the rest.
  w.resize(start);
  expect_laid_out(w);
  // For example, 641 wide at the start and 400 at the minimum give 241: each list must gain more
  // than 30 pixels and both together at least 216.
  const int wider = start.width() - minimum.width();
  EXPECT_GT(open->width() - open_width, wider / 8);
  EXPECT_GT(kill->width() - kill_width, wider / 8);
  EXPECT_GE(open->width() - open_width + kill->width() - kill_width, wider * 9 / 10);
  EXPECT_EQ(kill_gbx->height(), kill_height);
  EXPECT_EQ(launch->height(), launch_height);

  // Maximized: the open-window list has its share of the room too.
  w.showMaximized();
  QCoreApplication::processEvents();
  expect_laid_out(w);
  // When maximized, the open-window list must be wider than a third of the window.
  EXPECT_GT(open->width() * 3, w.width());
}

TEST_F(MainWindowTest, LayoutFollowsTheFont) {
  auto normal = make();
  normal->show();
  const QSize normal_minimum = normal->minimumSize();
  normal.reset();

  auto large = make();
  QFont font = large->font();
  // pixelSize() is not positive when the font is set in points, so 24 pixels are used then.
  font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() * 2 : 24);
  large->setFont(font);
  large->show();
  EXPECT_GT(large->minimumWidth(), normal_minimum.width());
  EXPECT_GT(large->minimumHeight(), normal_minimum.height());
  large->resize(1, 1);
  expect_laid_out(*large);
}

TEST_F(MainWindowTest, LayoutKeepsALongEnvironmentNameFromWideningTheWindow) {
  auto usual = make();
  usual->show();
  const int usual_minimum = usual->minimumWidth();
  usual.reset();

  // A 200-character name must leave the minimum width as it was, while the selector still holds
  // the whole name.
  const std::string long_name(200, 'n');
  testing::write_file(dir / "joutai.INI", "[" + long_name + "]\r\n[short]\r\n");
  auto frm = make();
  frm->show();
  EXPECT_EQ(frm->minimumWidth(), usual_minimum);
  EXPECT_EQ(frm->findChild<QComboBox*>("kankyou_cmb")->currentText().size(), 200);
}

TEST_F(MainWindowTest, LayoutShowsBothEndsOfALongEntryAndTheWholeOneAsTooltip) {
  auto frm = make();
  frm->show();
  const QString path = "/tmp/" + QString(150, 'a') + "/end.txt";
  std::unique_ptr<QMimeData> data(files({path}));
  // A file dropped on the window joins the launch list after the sample's ./Readme.txt, so it is
  // row 1.
  ASSERT_TRUE(drop_on(frm.get(), data.get()));
  QCoreApplication::processEvents();
  auto* launch = frm->findChild<QListWidget*>("active_lst");
  ASSERT_EQ(launch->count(), 2);
  const QRect rect = launch->visualItemRect(launch->item(1));
  // The item's rectangle must end inside the viewport, with the text shortened in the middle.
  EXPECT_LE(rect.right(), launch->viewport()->width());  // cut, not hidden behind the edge
  EXPECT_EQ(launch->textElideMode(), Qt::ElideMiddle);

  // A tooltip event on the item must show the whole path.
  QHelpEvent tip(QEvent::ToolTip, rect.center(), launch->viewport()->mapToGlobal(rect.center()));
  QApplication::sendEvent(launch->viewport(), &tip);
  EXPECT_EQ(QToolTip::text(), path);
}

// The window settings as stored in joutai.INI.
struct Stored {
  // The five values the window keeps in the system section of joutai.INI.
  int form_width, form_height, active_height, kill_height, split_top;
};

Stored stored(const std::filesystem::path& ini_path) {
  IniFile ini(ini_path);
  // -99 comes back for a missing key, so a value that was never written fails the comparison.
  const auto get = [&](const char* key) { return ini.read_integer(kSystemSection, key, -99); };
  return {get("form_width"), get("form_height"), get("active_height"), get("kill_height"),
          get("split_top")};
}

// What the window has now, as it would store it.
Stored had(Tmain_frm& w) {
  // split_top is the splitter's y in its parent plus the y of handle 1, the handle between its two
  // panes.
  auto* splitter = w.findChild<QSplitter*>("splitter1");
  return {w.width(), w.height(), w.findChild<QGroupBox*>("active_gbx")->height(),
          w.findChild<QGroupBox*>("kill_gbx")->height(), splitter->y() + splitter->handle(1)->y()};
}

void expect_same(const Stored& a, const Stored& b) {
  EXPECT_EQ(a.form_width, b.form_width);
  EXPECT_EQ(a.form_height, b.form_height);
  EXPECT_EQ(a.active_height, b.active_height);
  EXPECT_EQ(a.kill_height, b.kill_height);
  EXPECT_EQ(a.split_top, b.split_top);
}

TEST_F(MainWindowTest, GeometryComesBackAtTheNextStart) {
  Stored first{};
  {
    auto frm = make();
    Tmain_frm& w = *frm;
    w.show();
    // Between the smallest and the largest the screen takes.
    w.resize((w.minimumSize() + w.screen()->availableGeometry().size() - QSize(10, 40)) / 2);
    auto* splitter = w.findChild<QSplitter*>("splitter1");
    const QList<int> sizes = splitter->sizes();
    const int kill_height = w.findChild<QGroupBox*>("kill_gbx")->minimumSizeHint().height() + 10;
    // Gives the kill pane its minimum height plus 10 and the launch pane the rest, keeping the
    // total.
    splitter->setSizes({sizes[0] + sizes[1] - kill_height, kill_height});
    first = had(w);
    EXPECT_EQ(first.kill_height, kill_height);
    // FormDestroy writes the geometry; the file must then hold what the window had, and a new
    // window must come back to it.
    w.FormDestroy();
  }
  expect_same(stored(dir / "joutai.INI"), first);

  auto frm = make();
  frm->show();
  expect_same(had(*frm), first);
}

TEST_F(MainWindowTest, GeometryStoredOutOfReasonIsBroughtOntoTheScreen) {
  // Each: what the file holds, and what it holds as numbers.
  const std::vector<std::pair<std::vector<const char*>, Stored>> cases = {
      {{"0x7fffffff", "-5", "99999"}, {0x7fffffff, -5, 257, 99999, 257}},
      {{"641", "565", "259"}, {641, 565, 257, 259, 257}},
      {{"-100", "5000", "-1"}, {-100, 5000, 257, -1, 257}},
      {{"1", "1", "0"}, {1, 1, 257, 0, 257}},
  };
  for (const auto& [c, read] : cases) {
    SCOPED_TRACE(std::string(c[0]) + "x" + c[1] + ", " + c[2]);
    // Shown, the window must fit the available area and keep its minimum; in the tray it is never
    // fitted. Either way the file keeps what it held.
    for (const bool shown : {true, false}) {
      testing::write_file(dir / "joutai.INI",
                          std::string("[one]\r\n[Zorveksystem]\r\nform_width=") + c[0] +
                              "\r\nform_height=" + c[1] + "\r\nkill_height=" + c[2] + "\r\n");
      auto frm = make();
      Tmain_frm& w = *frm;
      if (shown) {
        w.show();
        const QRect available = w.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(w.frameGeometry()))
            << w.frameGeometry().width() << "x" << w.frameGeometry().height();
        EXPECT_GE(w.width(), w.minimumWidth());
        EXPECT_GE(w.height(), w.minimumHeight());
        expect_laid_out(w);
      }
      w.FormDestroy();
      // The program's fit is not the user's: the file keeps what it held.
      expect_same(stored(dir / "joutai.INI"), read);
    }
  }
}

TEST_F(MainWindowTest, GeometryTheProgramFittedOrNeverShowedIsStoredAsItWasRead) {
  // 700x560 does not fit the scaled screen of the scaled run; nowhere does the layout give the
  // launch group and the splitter exactly these.
  const Stored read{700, 560, 266, 259, 270};
  enum class End { destroyed, from_outside };
  for (const bool shown : {true, false}) {
    for (const End end : {End::destroyed, End::from_outside}) {
      SCOPED_TRACE(std::string(shown ? "shown" : "in the tray") +
                   (end == End::destroyed ? ", ended" : ", ended from outside"));
      testing::write_file(dir / "joutai.INI",
                          "[one]\r\n[Zorveksystem]\r\nform_width=700\r\nform_height=560\r\n"
                          "active_height=266\r\nkill_height=259\r\nsplit_top=270\r\n");
      auto frm = make();
      if (shown) frm->show();
      if (end == End::destroyed) {
        frm->FormDestroy();
      } else {
        // As a signal ends it: what was noted when the loop was last idle.
        frm->controller().note_end_state();
        frm->controller().end_abruptly();
      }
      expect_same(stored(dir / "joutai.INI"), read);
    }
  }
}

TEST_F(MainWindowTest, TitlesDraggedFromTheOpenWindowListJoinTheKillList) {
  auto frm = make();
  auto* open = frm->findChild<TitleDragList*>("handle_lst");
  auto* kill = frm->findChild<QListWidget*>("kill_lst");
  item_named(open, "Terminal")->setSelected(true);

  std::unique_ptr<QMimeData> from_elsewhere(new QMimeData);
  from_elsewhere->setText("Terminal");
  // Plain text from outside is refused; only the list's own drag data is taken.
  EXPECT_FALSE(drop_on(kill->viewport(), from_elsewhere.get()));
  EXPECT_EQ(kill->count(), 0);

  std::unique_ptr<QMimeData> titles(open->drag_data());
  EXPECT_TRUE(drop_on(kill->viewport(), titles.get()));
  EXPECT_EQ(items(kill), QStringList{"Terminal"});
  EXPECT_TRUE(frm->controller().edited().changed_flg());
}

TEST_F(MainWindowTest, FilesDroppedAnywhereJoinTheLaunchList) {
  auto frm = make();
  auto* kill = frm->findChild<QListWidget*>("kill_lst");
  auto* launch = frm->findChild<QListWidget*>("active_lst");
  std::unique_ptr<QMimeData> on_kill(files({"/tmp/b c.txt", ja("/tmp/資料.odt")}));
  // Files dropped on the kill list or on the window go to the launch list, after the existing
  // entry and in drop order.
  EXPECT_TRUE(drop_on(kill->viewport(), on_kill.get()));
  std::unique_ptr<QMimeData> on_window(files({"/usr/bin"}));
  EXPECT_TRUE(drop_on(frm.get(), on_window.get()));
  // Needed because the files are only added once the drop has returned.
  QCoreApplication::processEvents();  // the files are taken once the drop is through
  EXPECT_EQ(items(launch),
            (QStringList{"./Readme.txt", "/tmp/b c.txt", ja("/tmp/資料.odt"), "/usr/bin"}));
  EXPECT_EQ(kill->count(), 0);
  EXPECT_TRUE(frm->controller().edited().changed_flg());
}

TEST_F(MainWindowTest, ADoubleClickEditsTheEntryInTheNameDialog) {
  auto frm = make();
  auto* launch = frm->findChild<QListWidget*>("active_lst");
  launch->item(0)->setSelected(true);
  QString caption;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<Tget_name_dlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle();
    dialog->findChild<QLineEdit*>("newname_edt")->setText("/etc/hosts");
    dialog->findChild<QPushButton*>("OKBtn")->click();
  });
  // The double-click opens the name dialog captioned "起動プロセス編集"; OK replaces the entry and marks
  // the environment changed.
  emit launch->itemDoubleClicked(launch->item(0));
  EXPECT_EQ(caption, ja("起動プロセス編集"));
  EXPECT_EQ(items(launch), QStringList{"/etc/hosts"});
  EXPECT_TRUE(frm->controller().edited().changed_flg());
}

// Answers the next name dialog with text (OK), or cancels it when text is empty; returns the
// caption it had, once it has been answered.
std::shared_ptr<QString> answer_name_dialog(const QString& text) {
  // Shared with the timer's lambda, which runs after this function has returned; the caller reads
  // the caption once the dialog has closed.
  auto caption = std::make_shared<QString>();
  QTimer::singleShot(0, [caption, text] {
    auto* dialog = qobject_cast<Tget_name_dlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    *caption = dialog->windowTitle();
    if (text.isEmpty()) {
      dialog->reject();
      return;
    }
    dialog->findChild<QLineEdit*>("newname_edt")->setText(text);
    dialog->findChild<QPushButton*>("OKBtn")->click();
  });
  return caption;
}

QStringList selected(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->isSelected()) out << list->item(i)->text();
  }
  return out;
}

class KeyboardTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // Two kill entries and two launch entries for the key tests; the wait for activation lets key
    // clicks reach the focused list.
    testing::write_file(dir / "joutai.INI",
                        "[one]\r\nkill0=Mail\r\nkill1=Editor\r\nexe0=/a\r\nexe1=/b\r\n");
    frm = make();
    frm->show();
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frm.get(); }));
    open = frm->findChild<QListWidget*>("handle_lst");
    kill = frm->findChild<QListWidget*>("kill_lst");
    launch = frm->findChild<QListWidget*>("active_lst");
  }
  // Gives list the focus with only line i selected.
  void focus(QListWidget* list, int i) {
    // Where the window manager would give it back after a dialog.
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frm.get(); }));
    list->setFocus();
    list->clearSelection();
    list->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
  }

  std::unique_ptr<Tmain_frm> frm;
  QListWidget* open = nullptr;
  QListWidget* kill = nullptr;
  QListWidget* launch = nullptr;
};

TEST_F(KeyboardTest, DeleteAndF2ActOnTheListWithTheFocus) {
  focus(kill, 0);
  // Delete and F2 act only on the list with the focus; the other list stays unchanged.
  QTest::keyClick(kill, Qt::Key_Delete);
  EXPECT_EQ(items(kill), QStringList{"Editor"});
  EXPECT_EQ(items(launch), (QStringList{"/a", "/b"}));

  focus(launch, 1);
  QTest::keyClick(launch, Qt::Key_Delete);
  EXPECT_EQ(items(launch), QStringList{"/a"});
  EXPECT_EQ(items(kill), QStringList{"Editor"});

  focus(kill, 0);
  auto caption = answer_name_dialog("Editor - b");
  // F2 on the kill list opens the same "起動プロセス編集" dialog used for launch entries.
  QTest::keyClick(kill, Qt::Key_F2);
  EXPECT_EQ(*caption, ja("起動プロセス編集"));
  EXPECT_EQ(items(kill), QStringList{"Editor - b"});

  focus(launch, 0);
  answer_name_dialog("/c");
  QTest::keyClick(launch, Qt::Key_F2);
  EXPECT_EQ(items(launch), QStringList{"/c"});
}

TEST_F(KeyboardTest, EnterOnTheOpenWindowListAddsAndSelectsTheTitles) {
  // Selected beforehand to show that Enter leaves only the added title selected in the kill list,
  // with the focus still on the open-window list.
  kill->item(0)->setSelected(true);
  focus(open, open->row(item_named(open, "Terminal")));
  QTest::keyClick(open, Qt::Key_Return);
  EXPECT_EQ(items(kill), (QStringList{"Mail", "Editor", "Terminal"}));
  EXPECT_EQ(selected(kill), QStringList{"Terminal"});
  EXPECT_TRUE(frm->controller().edited().changed_flg());
  EXPECT_TRUE(open->hasFocus());
}

TEST_F(KeyboardTest, CtrlSSavesTheEnvironment) {
  focus(kill, 0);
  QTest::keyClick(kill, Qt::Key_Delete);
  ASSERT_TRUE(frm->controller().edited().changed_flg());
  // Ctrl+S clears the changed flag and rewrites the section with the remaining entry as kill0 and
  // no kill1.
  QTest::keyClick(kill, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(frm->controller().edited().changed_flg());
  IniFile ini(dir / "joutai.INI");
  EXPECT_EQ(ini.read_string("one", "kill0", ""), "Editor");
  EXPECT_EQ(ini.read_string("one", "kill1", "none"), "none");
}

TEST_F(KeyboardTest, EveryMenuHasItsOwnMnemonicAndEveryListItsMenuOnShiftF10) {
  QSet<QChar> keys;
  for (QAction* menu : frm->menuBar()->actions()) {
    const QString title = menu->text();
    const auto at = title.indexOf('&');
    ASSERT_GE(at, 0) << title.toStdString();
    // Mnemonics are compared in lower case, so no two menus may share one in either case.
    EXPECT_FALSE(keys.contains(title[at + 1].toLower())) << title.toStdString();
    keys.insert(title[at + 1].toLower());
  }
  for (const auto& [list, menu] : {std::pair{open, "itiran_pop"}, std::pair{kill, "kill_lst_pop"},
                                   std::pair{launch, "active_lst_pop"}}) {
    focus(list, 0);
    // Shift+F10 must open each list's own popup; it is closed before the next list.
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    auto* popup = frm->findChild<QMenu*>(menu);
    EXPECT_TRUE(popup->isVisible()) << menu;
    popup->close();
  }
  // The add button is on the way of the Tab key.
  EXPECT_NE(frm->findChild<QToolButton*>("kill_sbtn")->focusPolicy() & Qt::TabFocus, 0);
}

TEST_F(KeyboardTest, EveryControlHasItsOwnSpokenNameAndRole) {
  QStringList names;
  auto* selector = frm->findChild<QComboBox*>("kankyou_cmb");
  for (QWidget* c : frm->findChildren<QWidget*>()) {
    // The selector's text field is part of the selector.
    if (c->focusPolicy() == Qt::NoFocus || !c->isVisibleTo(frm.get()) || c->parent() == selector) {
      continue;
    }
    const QString name = QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name);
    EXPECT_FALSE(name.isEmpty()) << c->objectName().toStdString();
    EXPECT_FALSE(names.contains(name)) << name.toStdString();
    names << name;
  }
  EXPECT_EQ(names.size(), 5);  // the selector, the three lists and the add button

  const auto spoken = [](QObject* o) { return QAccessible::queryAccessibleInterface(o); };
  // The selector is labelled "環境名", and so is its text field, which takes the focus.
  EXPECT_EQ(spoken(selector)->role(), QAccessible::ComboBox);
  const auto labels = spoken(selector)->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].first->text(QAccessible::Name), ja("環境名"));
  EXPECT_EQ(spoken(selector->lineEdit())->role(), QAccessible::EditableText);
  EXPECT_EQ(spoken(selector->lineEdit())->text(QAccessible::Name), ja("環境名"));
  for (QListWidget* list : {open, kill, launch}) EXPECT_EQ(spoken(list)->role(), QAccessible::List);
  EXPECT_EQ(spoken(frm->findChild<QToolButton*>("kill_sbtn"))->role(), QAccessible::Button);

  // The number beside "行" says what it counts.
  auto* count = frm->findChild<QLabel*>("count_lbl");
  EXPECT_EQ(spoken(count)->text(QAccessible::Name), ja("選択している行: 1"));
  // The count label's spoken name follows the selection: one row at the start, two once row 1 is
  // selected too.
  open->item(1)->setSelected(true);
  EXPECT_EQ(spoken(count)->text(QAccessible::Name), ja("選択している行: 2"));

  // "ログを保存する" is a check item, checked or not.
  QMenu* settings = menu_named(*frm, ja("設定(&S)"));
  QAccessibleInterface* menu = spoken(settings);
  QAccessibleInterface* log = nullptr;
  for (int i = 0; i < menu->childCount(); ++i) {
    if (menu->child(i)->text(QAccessible::Name) == ja("ログを保存する")) log = menu->child(i);
  }
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->state().checkable);
  EXPECT_FALSE(log->state().checked);
  // The accessible state follows the action's check mark at once.
  frm->findChild<QAction*>("flg_log_mnu")->setChecked(true);
  EXPECT_TRUE(log->state().checkable);
  EXPECT_TRUE(log->state().checked);
}

TEST_F(KeyboardTest, TypedEntriesJoinTheirListsSelected) {
  // Typed entries are appended and only the new one is selected; an empty answer rejects the
  // dialog and adds nothing.
  auto caption = answer_name_dialog("Terminal");
  frm->findChild<QAction*>("input_kill_act")->trigger();
  EXPECT_EQ(*caption, ja("終了プロセスの追加"));
  EXPECT_EQ(items(kill), (QStringList{"Mail", "Editor", "Terminal"}));
  EXPECT_EQ(selected(kill), QStringList{"Terminal"});

  caption = answer_name_dialog(ja("/opt/道具"));
  frm->findChild<QAction*>("input_active_act")->trigger();
  EXPECT_EQ(*caption, ja("起動プロセスの追加"));
  EXPECT_EQ(items(launch), (QStringList{"/a", "/b", ja("/opt/道具")}));
  EXPECT_EQ(selected(launch), QStringList{ja("/opt/道具")});

  answer_name_dialog("");
  frm->findChild<QAction*>("input_kill_act")->trigger();
  EXPECT_EQ(kill->count(), 3);
  EXPECT_TRUE(frm->controller().edited().changed_flg());
}

TEST_F(KeyboardTest, SeveralChosenFilesJoinTheLaunchListSelected) {
  testing::write_file(dir / "a.txt", "");
  testing::write_file(dir / ja("資料.odt").toStdString(), "");
  QString title;
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(chooser, nullptr);
    title = chooser->windowTitle();
    EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFiles);
    chooser->setDirectory(QString::fromStdString(dir.path().string()));
    // Two quoted names in the chooser's file name field pick both files; accept is invoked through
    // the meta-object system.
    chooser->findChild<QLineEdit*>("fileNameEdit")->setText(ja("\"a.txt\" \"資料.odt\""));
    QMetaObject::invokeMethod(chooser, "accept");
  });
  frm->findChild<QAction*>("add_active_act")->trigger();
  EXPECT_EQ(title, ja("起動プロセスの追加"));
  const QString folder = QString::fromStdString(dir.path().string());
  const QStringList added{folder + "/a.txt", folder + ja("/資料.odt")};
  // Both files are appended with their full paths and are the only rows selected.
  EXPECT_EQ(items(launch), QStringList({"/a", "/b"}) + added);
  EXPECT_EQ(selected(launch), added);
  EXPECT_TRUE(frm->controller().edited().changed_flg());
}

TEST_F(MainWindowTest, KillEntriesThatWouldCloseAWindowNowAreMarked) {
  testing::write_file(dir / "joutai.INI",
                      "[one]\r\nkill0=Editor\r\nkill1=notes\r\nkill2=terminal\r\nkill3=Mail\r\n");
  auto frm = make();
  // Processes events so the marks, set after the window is built, are in place.
  QCoreApplication::processEvents();
  auto* kill = frm->findChild<QListWidget*>("kill_lst");
  const auto marks = [&] {
    QStringList out;
    for (int i = 0; i < kill->count(); ++i) {
      const QListWidgetItem* item = kill->item(i);
      out << (item->data(kClosesWindowRole).toBool() ? "*" : "") +
                 item->data(Qt::AccessibleDescriptionRole).toString();
    }
    return out;
  };
  const QString none = ja("いま一致するウィンドウはありません");
  // "notes" would find the window "Editor" took already; letter case counts.
  EXPECT_EQ(marks(), (QStringList{ja("*閉じるウィンドウ: Editor - notes.txt"), none, none, none}));
  EXPECT_EQ(kill->item(0)->toolTip(), ja("Editor\n閉じるウィンドウ: Editor - notes.txt"));

  // Refreshed with the open-window list, and as the list changes.
  windows.add(3, "Mail - inbox");
  frm->findChild<QAction*>("update_list_act")->trigger();
  EXPECT_EQ(marks()[3], ja("*閉じるウィンドウ: Mail - inbox"));
  // With the Editor entry gone, "notes" takes over the window it had claimed.
  delete kill->takeItem(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(marks()[0], ja("*閉じるウィンドウ: Editor - notes.txt"));
  // Marking only looks: no window is asked to close.
  EXPECT_TRUE(windows.close_requests().empty());
}

TEST(NameDialog, OkIsOnlyPossibleWithSomeText) {
  Tget_name_dlg dialog;
  // Text set before the dialog is shown is kept and returned as is.
  dialog.set_text("kept until shown");
  EXPECT_EQ(dialog.text(), "kept until shown");
  dialog.set_text("");
  dialog.show();
  auto* edit = dialog.findChild<QLineEdit*>("newname_edt");
  auto* ok = dialog.findChild<QPushButton*>("OKBtn");
  // OK is enabled only while the field holds text, whether set, cleared, typed or erased.
  EXPECT_FALSE(ok->isEnabled());
  dialog.set_text("start");
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_EQ(edit->text(), "start");
  edit->clear();
  EXPECT_FALSE(ok->isEnabled());
  QTest::keyClicks(edit, "x");
  EXPECT_TRUE(ok->isEnabled());
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_EQ(dialog.findChild<QPushButton*>("CancelBtn")->text(), ja("キャンセル"));
}

}  // namespace
}  // namespace zorvek

int main(int argc, char** argv) {
  // Widgets need a QApplication before any test runs, so it is made before the tests start.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zorvek"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
