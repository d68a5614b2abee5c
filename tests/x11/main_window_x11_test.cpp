// The editor built on a real X server (run under scripts/testbed), seeing the desktop's windows
// through the real window system.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>

#include "forms/qt/Main.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_shell.h"
#include "platform/qt/own_windows.h"
#include "platform/x11/x11_window_system.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

TEST(MainWindowOnX11, TheOpenWindowListAtStartUpHoldsTheEditorsOwnTitle) {
  testing::TempDir dir;
  testing::write_file(dir / "joutai.INI", "[one]\r\nexe0=/a\r\n");
  X11WindowSystem x11;
  OwnWindowsFirst windows(x11);
  FakeShell shell;
  FakeClock clock{2026, 12, 11, 10, 0, 0};
  Tmain_frm frm(Desktop{windows, shell, clock}, dir / "zorvek", false);

  const auto* list = frm.findChild<QListWidget*>("handle_lst");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->findItems(QString::fromUtf8("Zorvek ( 環境設定 )"), Qt::MatchExactly).size(), 1);
}

}  // namespace
}  // namespace zorvek

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
