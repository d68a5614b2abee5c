// What every Wayland backend must do, on a real compositor with native windows. Each backend's
// test program links these cases and says which backend it tests (make_window_system).
#include <gtest/gtest.h>

#include "platform/codec.h"
#include "switch/close_by_title.h"
#include "test_windows.h"

namespace zorvek {
namespace {

TEST(WaylandWindowSystem, TitlesComeAsCp932WithQuestionMarksAndCutWithoutSplittingACharacter) {
  std::string long_title;
  for (int i = 0; i < 200; ++i) long_title += "あ";  // 400 bytes of CP932
  TestWindows test({"Plain ASCII", "日本語のタイトル", "Emoji 😀 here", long_title, ""});
  ASSERT_TRUE(test.ready());
  const auto backend = make_window_system();
  WindowSystem& windows = *backend;
  const auto all = windows.top_level_windows();
  std::vector<std::string> listed;
  for (const TopLevelWindow& w : all) listed.push_back(w.title);

  const std::string cut = codec::to_cp932(long_title).substr(0, 254);
  for (const std::string& expected :
       {jp("Plain ASCII"), jp("日本語のタイトル"), jp("Emoji ? here"), cut, std::string()}) {
    EXPECT_EQ(std::count(listed.begin(), listed.end(), expected), 1) << codec::to_utf8(expected);
  }
  EXPECT_EQ(cut.size(), 254u);
}

TEST(WaylandWindowSystem, TheNewestWindowComesFirst) {
  TestWindows test({"Order A", "Order B", "Order C"});
  ASSERT_TRUE(test.ready());
  const auto backend = make_window_system();
  const std::vector<std::string> mine{"Order A", "Order B", "Order C", "Order D"};
  EXPECT_EQ(titles(backend->top_level_windows(), mine),
            (std::vector<std::string>{"Order C", "Order B", "Order A"}));
  ASSERT_TRUE(test.open("Order D"));
  ASSERT_TRUE(test.ready());
  EXPECT_EQ(titles(backend->top_level_windows(), mine),
            (std::vector<std::string>{"Order D", "Order C", "Order B", "Order A"}));
}

TEST(WaylandWindowSystem, ClosesExactlyTheFirstMatchOfEachEntryAndWaitsNoLongerThanTheBound) {
  TestWindows test({"Memo - old", "Other", "--keep", "Stubborn memo", "Memo - new"});
  ASSERT_TRUE(test.ready());
  const auto backend = make_window_system();
  WindowSystem& windows = *backend;
  const auto listed = windows.top_level_windows();

  // One round as a switch does it: each entry takes the first matching window not yet asked,
  // every request is sent, then one wait for all of them, at most the bound.
  // Listed: "Memo - new" (the newest, on top), then the others, newest first.
  CloseRound round(windows);
  std::vector<KillReport> kills;
  for (const char* entry : {"Memo", "memo", "Memo", "Nothing like it"}) {
    kills.push_back(round.close_by_title(entry));
  }
  const auto start_wait = Clock::now();
  round.start_wait();
  round.wait_all();
  const auto waited_all = Clock::now() - start_wait;
  round.settle(kills);

  const std::vector<std::pair<WindowId, CloseOutcome>> expected{
      {id_of(listed, "Memo - new"), CloseOutcome::closed},
      {id_of(listed, "Stubborn memo"), CloseOutcome::still_open},
      {id_of(listed, "Memo - old"), CloseOutcome::closed},
      {0, CloseOutcome::no_match}};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(kills[k].outcome, expected[k].second) << k;
    if (expected[k].first != 0) {
      EXPECT_EQ(kills[k].window, expected[k].first) << k;
    }
  }
  // The one that ignores the request holds the round for the bound, no longer.
  EXPECT_GE(waited_all, kCloseWait - 10ms);
  EXPECT_LT(waited_all, kCloseWait + 500ms);
  EXPECT_EQ(test.close_requests(),
            (std::vector<std::string>{"Memo - new", "Stubborn memo", "Memo - old"}));

  // The window that ignores the request: the wait ends at the bound.
  const WindowId stubborn = id_of(listed, "Stubborn memo");
  const auto start = Clock::now();
  EXPECT_TRUE(windows.gone_windows({stubborn}, 300ms).empty());
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 1s);
  EXPECT_TRUE(windows.gone_windows({stubborn}, 0ms).empty());

  const std::vector<std::string> mine{"Memo - old", "Other", "Stubborn memo", "Memo - new"};
  EXPECT_EQ(titles(windows.top_level_windows(), mine),
            (std::vector<std::string>{"Stubborn memo", "Other"}));
}

TEST(WaylandWindowSystem, AWindowGoneIsToldAtOnceAndCannotBeAsked) {
  TestWindows test({"Short-lived"});
  ASSERT_TRUE(test.ready());
  const auto backend = make_window_system();
  WindowSystem& windows = *backend;
  const WindowId id = id_of(windows.top_level_windows(), "Short-lived");
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(windows.gone_windows({id}, 0ms).empty());

  ASSERT_TRUE(test.end_program());  // its program ends without being asked
  EXPECT_EQ(windows.gone_windows({id}, 5s), std::vector<WindowId>{id});
  EXPECT_FALSE(windows.request_close(id));
  EXPECT_EQ(id_of(windows.top_level_windows(), "Short-lived"), 0u);

  // An id this backend never gave, and one given to a window long gone: gone, without waiting.
  const auto start = Clock::now();
  EXPECT_EQ(windows.gone_windows({id, 999999}, 5s), (std::vector<WindowId>{id, 999999}));
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_TRUE(test.close_requests(0ms).empty());
}

}  // namespace
}  // namespace zorvek
