#include "editor/kill_targets.h"

#include <gtest/gtest.h>

#include "platform/codec.h"
#include "platform/fake/fake_list_box.h"
#include "platform/fake/fake_window_system.h"

namespace zorvek {
namespace {

using Targets = std::vector<std::optional<std::string>>;

TEST(KillTargets, EachEntryTakesTheWindowASwitchWouldCloseForIt) {
  // Top of the stacking order first.
  const std::vector<TopLevelWindow> windows = {
      {1, "Editor - a.txt"}, {2, "Terminal"}, {3, "Editor - b.txt"}, {4, jp("ソフト")}};
  struct Case {
    std::vector<std::string> entries;
    Targets targets;
  };
  const std::vector<Case> cases = {
      {{"Editor"}, {"Editor - a.txt"}},  // the topmost of two
      // One window per entry, and never the same window twice.
      {{"Editor", "Editor", "Editor"}, {"Editor - a.txt", "Editor - b.txt", std::nullopt}},
      {{"a.txt", "Editor"}, {"Editor - a.txt", "Editor - b.txt"}},
      {{"terminal", "Mail"}, {std::nullopt, std::nullopt}},  // letter case counts
      {{"", "Terminal"}, {std::nullopt, "Terminal"}},        // an empty line closes nothing
      {{"\\", jp("フト")}, {std::nullopt, jp("ソフト")}},    // whole characters only
  };
  for (const auto& c : cases) {
    FakeListBox kill_lst;
    kill_lst.set_lines(c.entries);
    EXPECT_EQ(kill_targets(kill_lst, windows), c.targets) << c.entries.front();
  }
}

TEST(KillTargets, WorkingThemOutClosesNothingAndTheListingIsRemembered) {
  FakeWindowSystem desktop;
  desktop.add(1, "Terminal");
  ListedWindows listed(desktop);
  int listings = 0;
  listed.on_listed([&] { ++listings; });
  EXPECT_TRUE(listed.last_listing().empty());

  listed.top_level_windows();
  FakeListBox kill_lst;
  kill_lst.set_lines({"Term"});
  EXPECT_EQ(kill_targets(kill_lst, listed.last_listing()), Targets{"Terminal"});
  EXPECT_TRUE(desktop.close_requests().empty());
  EXPECT_EQ(listings, 1);

  listed.request_close(1);
  EXPECT_EQ(desktop.close_requests(), std::vector<WindowId>{1});
}

TEST(KillTargets, AWindowSeenGoneIsNoLongerATarget) {
  FakeWindowSystem desktop;
  desktop.add(1, "Terminal");
  desktop.add(2, "Terminal - keeps", /*closes=*/false);
  ListedWindows listed(desktop);
  int listings = 0;
  listed.on_listed([&] { ++listings; });
  listed.top_level_windows();
  FakeListBox kill_lst;
  kill_lst.set_lines({"Terminal", "Terminal"});

  // A switch asks both, then waits: only the first goes.
  listed.request_close(1);
  listed.request_close(2);
  EXPECT_EQ(listed.gone_windows({1, 2}, std::chrono::milliseconds(0)), std::vector<WindowId>{1});
  EXPECT_EQ(kill_targets(kill_lst, listed.last_listing()),
            (Targets{"Terminal - keeps", std::nullopt}));
  EXPECT_EQ(listings, 2);

  // Nothing gone: the marks are left alone.
  EXPECT_TRUE(listed.gone_windows({2}, std::chrono::milliseconds(0)).empty());
  EXPECT_EQ(listings, 2);
}

}  // namespace
}  // namespace zorvek
