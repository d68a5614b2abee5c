// The GNOME Shell backend against a stand-in of the shell (standin_shell.js) that runs the
// extension's own service code on a private session bus; the cases every Wayland backend passes
// are in ../wayland/window_system_cases.cpp.
#include <gtest/gtest.h>

#include "platform/gnome/gnome_window_system.h"
#include "platform/window_system_factory.h"
#include "test_windows.h"

namespace zorvek {

std::unique_ptr<WindowSystem> make_window_system() {
  return std::make_unique<GnomeWindowSystem>();
}

std::vector<std::string> test_windows_command() {
  return {"gjs", ZORVEK_GNOME_STANDIN, ZORVEK_GNOME_SERVICE};
}

namespace {

TEST(GnomeWindowSystem, ListsOnlyWindowsOfPrograms) {
  TestWindows test({"Editor"});
  ASSERT_TRUE(test.ready());
  GnomeWindowSystem windows;
  std::vector<std::string> listed;
  for (const TopLevelWindow& w : windows.top_level_windows()) listed.push_back(w.title);
  // The shell's menus and the desktop are left out.
  EXPECT_EQ(listed, std::vector<std::string>{"Editor"});
}

TEST(GnomeWindowSystem, WithoutTheExtensionTheSessionFallsBackToX11AndSaysSo) {
  GnomeWindowSystem windows;
  EXPECT_FALSE(windows.available());  // no shell on the bus
  EXPECT_TRUE(windows.top_level_windows().empty());
  EXPECT_FALSE(windows.request_close(1000));
  EXPECT_TRUE(windows.gone_windows({1000}, 100ms).empty());

  setenv("XDG_SESSION_TYPE", "wayland", 1);
  setenv("WAYLAND_DISPLAY", "zorvek-no-such-display", 1);
  setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  SessionWindowSystem session;
  EXPECT_EQ(session.kind(), WindowSystemKind::x11);
  EXPECT_NE(session.notice().find("zorvek-windows@zorvek"), std::string::npos);
}

TEST(GnomeWindowSystem, IsTheOneChosenOnGnomeWithTheExtension) {
  TestWindows test({"Chosen"});
  ASSERT_TRUE(test.ready());
  setenv("XDG_SESSION_TYPE", "wayland", 1);
  setenv("WAYLAND_DISPLAY", "zorvek-no-such-display", 1);
  setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  SessionWindowSystem session;
  EXPECT_EQ(session.kind(), WindowSystemKind::gnome);
  EXPECT_TRUE(session.notice().empty());
  EXPECT_NE(id_of(session.top_level_windows(), "Chosen"), 0u);
}

}  // namespace
}  // namespace zorvek
