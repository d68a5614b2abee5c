// The KWin backend on a headless KWin (scripts/kwin-testbed); the cases every Wayland backend
// passes are in ../wayland/window_system_cases.cpp.
#include <gtest/gtest.h>

#include "platform/kwin/kwin_window_system.h"
#include "platform/window_system_factory.h"
#include "test_windows.h"

namespace zorvek {

std::unique_ptr<WindowSystem> make_window_system() {
  return std::make_unique<KWinWindowSystem>();
}

std::vector<std::string> test_windows_command() {
  return {ZORVEK_TEST_TOPLEVELS};
}

namespace {

TEST(KWinWindowSystem, AnswersOnlyWhereKWinRuns) {
  EXPECT_TRUE(KWinWindowSystem().available());
  // A bus without KWin on it: the test bed's bus address with a socket nobody listens on.
  KWinWindowSystem nowhere("unix:path=/nonexistent/zorvek-bus");
  EXPECT_FALSE(nowhere.available());
  EXPECT_TRUE(nowhere.top_level_windows().empty());
  EXPECT_FALSE(nowhere.request_close(1));
  EXPECT_TRUE(nowhere.gone_windows({1}, 100ms).empty());
}

TEST(KWinWindowSystem, IsTheOneChosenOnPlasma) {
  TestWindows test({"Chosen"});
  ASSERT_TRUE(test.ready());
  SessionWindowSystem session;
  EXPECT_EQ(session.kind(), WindowSystemKind::kwin);
  EXPECT_TRUE(session.notice().empty());
  EXPECT_NE(id_of(session.top_level_windows(), "Chosen"), 0u);
}

}  // namespace
}  // namespace zorvek
