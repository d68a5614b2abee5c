// The wlroots backend on a headless sway (scripts/sway-testbed); the cases every Wayland backend
// passes are in window_system_cases.cpp.
#include <gtest/gtest.h>

#include "platform/wayland/wlr_window_system.h"
#include "platform/window_system_factory.h"
#include "test_windows.h"

namespace zorvek {

std::unique_ptr<WindowSystem> make_window_system() {
  return std::make_unique<WlrWindowSystem>();
}

std::vector<std::string> test_windows_command() {
  return {ZORVEK_TEST_TOPLEVELS};
}

namespace {

void focus(const std::string& title) {
  const std::string criteria = "[title=\"^" + title + "$\"] focus";
  const char* argv[] = {"swaymsg", "-q", criteria.c_str(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawnp(&pid, "swaymsg", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(status, 0) << criteria;
}

TEST(WlrWindowSystem, TheMostRecentlyActivatedComesFirst) {
  // sway activates each window it shows: the newest is active, and on a fresh connection the
  // rest are announced newest first.
  TestWindows test({"Order A", "Order B", "Order C"});
  ASSERT_TRUE(test.ready());
  WlrWindowSystem windows;
  const std::vector<std::string> mine{"Order A", "Order B", "Order C", "Order D"};
  EXPECT_EQ(titles(windows.top_level_windows(), mine),
            (std::vector<std::string>{"Order C", "Order B", "Order A"}));

  // Followed while the program runs: activations and windows opened since.
  focus("Order A");
  EXPECT_EQ(titles(windows.top_level_windows(), mine),
            (std::vector<std::string>{"Order A", "Order C", "Order B"}));
  focus("Order B");
  ASSERT_TRUE(test.open("Order D"));
  ASSERT_TRUE(test.ready());
  EXPECT_EQ(titles(windows.top_level_windows(), mine),
            (std::vector<std::string>{"Order D", "Order B", "Order A", "Order C"}));
}

TEST(WlrWindowSystem, WithoutACompositorNothingIsListedOrAsked) {
  WlrWindowSystem windows("no-such-wayland-display");
  EXPECT_FALSE(windows.available());
  EXPECT_TRUE(windows.top_level_windows().empty());
  EXPECT_FALSE(windows.request_close(1));
  EXPECT_TRUE(windows.gone_windows({1}, 100ms).empty());
}

TEST(WlrWindowSystem, IsTheOneChosenOnSway) {
  TestWindows test({"Chosen"});
  ASSERT_TRUE(test.ready());
  SessionWindowSystem session;
  EXPECT_EQ(session.kind(), WindowSystemKind::wlroots);
  EXPECT_TRUE(session.notice().empty());
  EXPECT_NE(id_of(session.top_level_windows(), "Chosen"), 0u);
}

}  // namespace
}  // namespace zorvek
