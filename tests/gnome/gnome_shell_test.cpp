// The GNOME Shell backend on a real headless GNOME Shell running our extension
// (scripts/gnome-testbed), with native Wayland windows opened by test_toplevels; the cases every
// Wayland backend passes are in ../wayland/window_system_cases.cpp.
#include <gtest/gtest.h>

#include "platform/gnome/gnome_window_system.h"
#include "platform/window_system_factory.h"
#include "test_windows.h"

namespace zorvek {

std::unique_ptr<WindowSystem> make_window_system() {
  return std::make_unique<GnomeWindowSystem>();
}

std::vector<std::string> test_windows_command() {
  return {ZORVEK_TEST_TOPLEVELS};
}

namespace {

TEST(GnomeShell, TheExtensionAnswersAndIsChosen) {
  TestWindows test({"Chosen"});
  ASSERT_TRUE(test.ready());
  SessionWindowSystem session;
  EXPECT_EQ(session.kind(), WindowSystemKind::gnome);
  EXPECT_TRUE(session.notice().empty());
  const auto listed = session.top_level_windows();
  EXPECT_NE(id_of(listed, "Chosen"), 0u);
  // With the process that shows it, by which the program finds its own windows.
  for (const TopLevelWindow& w : listed) {
    if (w.title == "Chosen") {
      EXPECT_EQ(w.pid, test.pid());
    }
  }
}

}  // namespace
}  // namespace zorvek
