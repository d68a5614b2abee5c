// The editor built on a real X server (run under scripts/testbed), seeing the desktop's windows
// through the real window system.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QThread>
#include <algorithm>
#include <functional>

#include "forms/qt/Main.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_shell.h"
#include "platform/qt/kill_marks.h"
#include "platform/qt/own_windows.h"
#include "platform/x11/x11_window_system.h"
#include "store/environment_store.h"
#include "support/temp_dir.h"
#include "x11/window_program.h"

namespace zorvek {
namespace {

// Runs the event loop until done() holds or the time is up; returns done().
bool wait_for(const std::function<bool()>& done, int limit_ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  // Events are processed for up to 20 ms, then the loop sleeps for 5 ms.
  while (!done() && timer.elapsed() < limit_ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  // done() is checked once more after the time runs out, so a condition met in the last round
  // still counts.
  return done();
}

// The editor on this display, seeing the desktop as the program does.
struct Editor {
  // Fields are made in the order they are declared. windows needs x11, and frm needs windows,
  // shell and clock, so reordering the declarations would hand over references to objects not yet
  // made.
  explicit Editor(const std::filesystem::path& folder)
      : windows(x11, claim_own_windows(WindowSystemKind::x11)),
        frm(Desktop{windows, shell, clock}, folder / "zorvek", false) {}

  X11WindowSystem x11;
  OwnWindowsFirst windows;
  FakeShell shell;
  FakeClock clock{2026, 12, 11, 10, 0, 0};
  Tmain_frm frm;
};

QStringList items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

TEST(MainWindowOnX11, OnlyTheProgramsRealWindowsAreAmongTheOpenWindows) {
  testing::TempDir dir;
  testing::write_file(dir / "joutai.INI", "[one]\r\nexe0=/a\r\n");
  Editor editor(dir.path());
  editor.frm.show();
  const auto editor_id = static_cast<WindowId>(editor.frm.winId());
  // A menu shown, as menus come and go while the user works.
  QMenu menu;
  menu.addAction(QStringLiteral("Zorvek item"));
  // A QMenu's window type is Qt::Popup, so the check below fails if the menu is listed among the
  // program's own windows.
  menu.popup(QPoint(10, 10));
  ASSERT_TRUE(wait_for([&] { return menu.isVisible(); }));
  auto* list = editor.frm.findChild<QListWidget*>("handle_lst");
  auto* refresh = editor.frm.findChild<QAction*>("update_list_act");
  ASSERT_NE(refresh, nullptr);
  // Triggering the action fills handle_lst with the windows open now.
  refresh->trigger();

  // Every listed window of this program's own is the editor or a dialog.
  const OwnWindowMarks marks = claim_own_windows(WindowSystemKind::x11);
  // A window id is this program's own when its bits outside id_mask equal id_base. A zero mask
  // leaves just the single id equal to id_base to count as own.
  ASSERT_NE(marks.id_mask, 0u);
  // A listing once the window manager has taken the editor in.
  std::vector<TopLevelWindow> all;
  // The window manager takes the editor in asynchronously, so listings are repeated until the
  // editor's id is among them.
  ASSERT_TRUE(wait_for([&] {
    all = editor.windows.top_level_windows();
    return std::any_of(all.begin(), all.end(), [&](const auto& w) { return w.id == editor_id; });
  }));
  for (const TopLevelWindow& w : all) {
    if ((w.id & ~marks.id_mask) != marks.id_base) continue;
    // find maps the X window id back to this program's widget; it is null for a window that has no
    // widget.
    const QWidget* widget = QWidget::find(static_cast<WId>(w.id));
    EXPECT_TRUE(widget != nullptr &&
                (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog))
        << w.title;
  }
  for (const QString& title : items(list)) {
    EXPECT_FALSE(title.startsWith(QStringLiteral("Qt Selection Owner"))) << title.toStdString();
  }
  EXPECT_EQ(items(list).count(QStringLiteral("main_window_x11_test")), 0);
  menu.hide();
}

TEST(MainWindowOnX11, AWindowOpenedWhileTheEditorIsShownGetsItsMarkAtOnce) {
  testing::TempDir dir;
  // The process id in the title keeps windows from other runs on the same display from matching
  // the kill entry.
  const std::string title = "zvk" + std::to_string(getpid()) + " late window";
  testing::write_file(dir / "joutai.INI", "[one]\r\nkill0=" + title + "\r\n");
  Editor editor(dir.path());
  editor.frm.show();
  auto* kill_lst = editor.frm.findChild<QListWidget*>("kill_lst");
  // The single kill0 line in the file gives the list its one entry.
  ASSERT_EQ(kill_lst->count(), 1);
  const auto marked = [&] { return kill_lst->item(0)->data(kClosesWindowRole).toBool(); };
  ASSERT_TRUE(wait_for([&] { return editor.frm.isVisible(); }));
  // No window with that title exists yet.
  EXPECT_FALSE(marked());
  {
    testing::WindowProgram program({"-w", "-", title});
    // The mark has to come from the window opening, since the list is never refreshed here.
    EXPECT_TRUE(wait_for(marked)) << "marked without a refresh of the list";
  }
  // The window program lives only inside the block, so its window is gone at this point.
  EXPECT_TRUE(wait_for([&] { return !marked(); })) << "unmarked once the window is gone";
}

TEST(MainWindowOnX11, AMaximizedWindowComesBackMaximizedOverItsNormalSize) {
  testing::TempDir dir;
  testing::write_file(dir / "joutai.INI",
                      "[one]\r\n[Zorveksystem]\r\nform_width=500\r\nform_height=400\r\n");
  {
    Editor editor(dir.path());
    editor.frm.show();
    // A width of 500 shows that the size was read from joutai.INI.
    ASSERT_TRUE(wait_for([&] { return editor.frm.isVisible() && editor.frm.width() == 500; }));
    editor.frm.showMaximized();
    ASSERT_TRUE(wait_for([&] { return editor.frm.isMaximized() && editor.frm.width() > 500; }));
    // What the window manager still tells after the state comes in.
    wait_for([] { return false; }, 300);
    // FormDestroy writes the settings; the editor itself is destroyed at the end of the block,
    // before the file is read.
    editor.frm.FormDestroy();
  }
  IniFile ini(dir / "joutai.INI");
  // The saved size is the normal 500 x 400, not the maximized one, and the maximized state is
  // saved on its own line.
  EXPECT_EQ(ini.read_integer(kSystemSection, "form_width", 0), 500);
  EXPECT_EQ(ini.read_integer(kSystemSection, "form_height", 0), 400);
  EXPECT_EQ(ini.read_integer(kSystemSection, "form_maximized", 0), 1);

  // A second editor on the same folder reads back what the first one saved.
  Editor next(dir.path());
  next.frm.show();
  EXPECT_TRUE(wait_for([&] { return next.frm.isMaximized() && next.frm.width() > 500; }));
  // Leaving the maximized state has to go back to the saved normal size, not to the maximized one.
  next.frm.showNormal();
  EXPECT_TRUE(wait_for([&] { return !next.frm.isMaximized() && next.frm.width() == 500; }))
      << next.frm.width() << "x" << next.frm.height();
  EXPECT_EQ(next.frm.height(), 400);
}

TEST(MainWindowOnX11, TheOpenWindowListAtStartUpHoldsTheEditorsOwnTitle) {
  testing::TempDir dir;
  testing::write_file(dir / "joutai.INI", "[one]\r\nexe0=/a\r\n");
  X11WindowSystem x11;
  // Unlike Editor, this OwnWindowsFirst is made from x11 alone.
  OwnWindowsFirst windows(x11);
  FakeShell shell;
  FakeClock clock{2026, 12, 11, 10, 0, 0};
  Tmain_frm frm(Desktop{windows, shell, clock}, dir / "zorvek", false);

  // The list is read before any show() or refresh, so it holds what the editor filled in while it
  // was being made.
  const auto* list = frm.findChild<QListWidget*>("handle_lst");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->findItems(QString::fromUtf8("Zorvek ( 環境設定 )"), Qt::MatchExactly).size(), 1);
}

}  // namespace
}  // namespace zorvek

int main(int argc, char** argv) {
  // The QApplication is made before any test builds a widget, and before gtest parses argc and
  // argv.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
