// The GNOME Shell backend against a stand-in of the shell (standin_shell.js) that runs the
// extension's own service code on a private session bus; the cases every Wayland backend passes
// are in ../wayland/window_system_cases.cpp.
#include <gtest/gtest.h>

#include "platform/gnome/gnome_window_system.h"
#include "platform/window_system_factory.h"
#include "test_windows.h"

namespace zorvek {

// The shared Wayland cases get their backend from this hook; here each one drives a
// GnomeWindowSystem.
std::unique_ptr<WindowSystem> make_window_system() {
  return std::make_unique<GnomeWindowSystem>();
}

// TestWindows starts this command to open its windows: gjs running the script at
// ZORVEK_GNOME_STANDIN with ZORVEK_GNOME_SERVICE as its argument.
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

TEST(GnomeWindowSystem, TellsEachWindowsProcess) {
  TestWindows test({"Mine"});
  ASSERT_TRUE(test.ready());
  // ready() after each tell lets the next step see the change; "pid 4242 Other" opens a window
  // titled Other that reports process 4242.
  ASSERT_TRUE(test.tell("pid 4242 Other"));
  ASSERT_TRUE(test.ready());
  ASSERT_TRUE(test.tell("pid -1 Unknown"));  // the shell's answer when it does not know
  ASSERT_TRUE(test.ready());
  GnomeWindowSystem windows;
  std::vector<std::pair<std::string, std::int64_t>> listed;
  for (const TopLevelWindow& w : windows.top_level_windows()) listed.emplace_back(w.title, w.pid);
  // The list comes newest first, the reverse of opening, and the -1 given for "Unknown" comes out
  // as pid 0.
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::int64_t>>{
                        {"Unknown", 0}, {"Other", 4242}, {"Mine", test.pid()}}));
}

TEST(GnomeWindowSystem, AnExtensionFromAnOlderZorvekStillListsAndCloses) {
  TestWindows test({"--older", "Old A", "Old B"});
  ASSERT_TRUE(test.ready());
  GnomeWindowSystem windows;
  ASSERT_TRUE(windows.available());
  // The first call finds the method missing and the second takes the path chosen after that; both
  // must list the same titles with every pid 0.
  for (int look = 0; look < 2; ++look) {  // the second after the missing method is known
    const auto listed = windows.top_level_windows();
    EXPECT_EQ(titles(listed, {"Old A", "Old B"}), (std::vector<std::string>{"Old B", "Old A"}));
    for (const TopLevelWindow& w : listed) EXPECT_EQ(w.pid, 0) << w.title;
  }
  const WindowId a = id_of(windows.top_level_windows(), "Old A");
  ASSERT_TRUE(windows.request_close(a));
  // The id must be among the windows gone within 5 s, and the helper must have seen exactly one
  // close request, for "Old A".
  EXPECT_EQ(windows.gone_windows({a}, 5s), std::vector<WindowId>{a});
  EXPECT_EQ(test.close_requests(), std::vector<std::string>{"Old A"});
}

TEST(GnomeWindowSystem, AnExtensionDisabledForAWhileIsNotTakenForAnOlderOne) {
  TestWindows test({"Locked"});
  ASSERT_TRUE(test.ready());
  GnomeWindowSystem windows;
  // While disabled the backend reports unavailable; once enabled, the real pid must still come
  // back, so the failure during the pause is not taken for an older extension, which would give
  // pid 0.
  ASSERT_TRUE(test.tell("disable"));
  ASSERT_TRUE(test.ready());
  EXPECT_FALSE(windows.available());
  ASSERT_TRUE(test.tell("enable"));
  ASSERT_TRUE(test.ready());
  const auto listed = windows.top_level_windows();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].pid, test.pid());
}

TEST(GnomeWindowSystem, WithoutTheExtensionTheSessionFallsBackToX11AndSaysSo) {
  GnomeWindowSystem windows;
  EXPECT_FALSE(windows.available());  // no shell on the bus
  EXPECT_TRUE(windows.top_level_windows().empty());
  EXPECT_FALSE(windows.request_close(1000));
  EXPECT_TRUE(windows.gone_windows({1000}, 100ms).empty());

  // These make the session look like GNOME on Wayland with an unreachable display; with no shell
  // service, X11 is picked and the notice names the extension's id.
  setenv("XDG_SESSION_TYPE", "wayland", 1);
  setenv("WAYLAND_DISPLAY", "zorvek-no-such-display", 1);
  setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  SessionWindowSystem session;
  EXPECT_EQ(session.kind(), WindowSystemKind::x11);
  EXPECT_NE(session.notice().find("zorvek-windows@zorvek"), std::string::npos);
}

// Same environment, but with the helper's service on the bus the GNOME backend wins and there is
// nothing to tell.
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
