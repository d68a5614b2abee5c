/*
 * Checks CloseRound, which asks windows to close by a piece of their title. A round lists the
 * windows once. Each close_by_title call asks the first listed window, from the top, whose
 * compared title contains the text and that was not asked before, and it returns a KillReport.
 * After the requests, start_wait with a clock, then wait or wait_all, waits at most kCloseWait for
 * all asked windows together. settle then marks each asked report closed or still_open.
 */
#include "switch/close_by_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/fake/fake_window_system.h"

namespace zorvek {
namespace {

using Ids = std::vector<WindowId>;

// One call asks one window. The second matching window stays open, and the desktop is listed only
// once.
TEST(CloseByTitle, AsksOnlyTheFirstMatchingWindowFromTheTop) {
  FakeWindowSystem desktop;
  desktop.add(1, "Mail");
  desktop.add(2, "Editor - a.txt");
  desktop.add(3, "Editor - b.txt");
  CloseRound round(desktop);

  round.close_by_title("Editor");

  EXPECT_EQ(desktop.close_requests(), Ids{2});
  EXPECT_EQ(round.asked(), std::set<WindowId>{2});
  EXPECT_EQ(desktop.enumerations(), 1);
  EXPECT_TRUE(desktop.open(3));
}

TEST(CloseByTitle, RepeatedEntryPassesOverWindowsAlreadyAsked) {
  FakeWindowSystem desktop;
  desktop.add(1, "Editor - a.txt", /*closes=*/false);  // asks its user first, so it stays
  desktop.add(2, "Editor - b.txt");
  CloseRound round(desktop);

  // Each call passes over windows already asked, so the third call finds nothing left to ask.
  round.close_by_title("Editor");
  round.close_by_title("Editor");
  round.close_by_title("Editor");

  EXPECT_EQ(desktop.close_requests(), (Ids{1, 2}));
  EXPECT_TRUE(desktop.open(1));
}

TEST(CloseByTitle, ARoundListsTheWindowsOnceSoBoxesItMakesAppearAreLeftAlone) {
  FakeWindowSystem desktop;
  desktop.add(1, "Editor - a.txt");
  CloseRound round(desktop);

  round.close_by_title("Editor");
  desktop.add(2, "Editor - Save changes?");  // what the close request made appear
  round.close_by_title("Editor");

  EXPECT_EQ(desktop.close_requests(), Ids{1});
  // The second call searched the round's first listing, which lacks window 2, so nothing is listed
  // again and nothing new is asked.
  EXPECT_EQ(desktop.enumerations(), 1);

  // A new round lists the windows afresh and so reaches the box.
  CloseRound next(desktop);
  next.close_by_title("Editor");
  EXPECT_EQ(desktop.close_requests(), (Ids{1, 2}));
}

TEST(CloseByTitle, NothingMatchesNothingIsAsked) {
  FakeWindowSystem desktop;
  desktop.add(1, "Editor");
  desktop.add(2, "");
  CloseRound round(desktop);

  // Matching is case-sensitive: "editor" does not reach "Editor".
  round.close_by_title("editor");
  round.close_by_title("Mail");

  EXPECT_TRUE(desktop.close_requests().empty());
  EXPECT_TRUE(round.asked().empty());
}

TEST(CloseByTitle, PassesOverTitlesTheRuleRejects) {
  FakeWindowSystem desktop;
  desktop.add(1, "");
  desktop.add(2, jp("ソフト"));                  // a backslash only inside "ソ"
  desktop.add(3, std::string(260, 'x') + "\\");  // beyond the bytes compared
  desktop.add(4, "C:\\tmp");
  CloseRound round(desktop);

  // The backslash must be a whole character within the compared part of the title. Window 2 holds
  // one only as the second byte of a character, and window 3 only beyond the compared bytes.
  round.close_by_title("\\");

  EXPECT_EQ(desktop.close_requests(), Ids{4});
}

TEST(CloseByTitle, TextLongerThanTheComparedTitleNeverMatches) {
  FakeWindowSystem desktop;
  desktop.add(1, std::string(300, 'a'));
  CloseRound round(desktop);

  // Only part of the 300-byte title is compared: 254 bytes of text can still match, but 255
  // cannot.
  round.close_by_title(std::string(255, 'a'));
  EXPECT_TRUE(desktop.close_requests().empty());

  round.close_by_title(std::string(254, 'a'));
  EXPECT_EQ(desktop.close_requests(), Ids{1});
}

TEST(CloseRound, EachEntryReportsTheWindowItReachedAndWhatBecameOfIt) {
  FakeWindowSystem desktop;
  desktop.add(1, "Editor - a.txt");
  desktop.add(2, "Editor - b.txt", /*closes=*/false);
  // Terminal cannot be asked. Its report says not_asked, no request is sent, and it stays open.
  desktop.add(3, "Terminal", /*closes=*/true, /*askable=*/false);
  CloseRound round(desktop);

  std::vector<KillReport> kills;
  for (const char* entry : {"Editor", "Editor", "Terminal", "Mail"}) {
    kills.push_back(round.close_by_title(entry));
  }
  EXPECT_EQ(kills[2].outcome, CloseOutcome::not_asked);
  EXPECT_EQ(kills[3].outcome, CloseOutcome::no_match);
  EXPECT_EQ(desktop.close_requests(), (Ids{1, 2})) << "a window that cannot be asked is not";
  EXPECT_TRUE(desktop.open(3));

  // The clock passed in measures the one bound shared by all waits of the round.
  round.start_wait([&] { return desktop.now(); });
  round.wait_all();
  // settle decides between closed and still_open for asked windows by whether each is still there.
  // not_asked and no_match stay as reported, and no_match carries an empty title and window 0.
  round.settle(kills);
  const std::vector<KillReport> expected = {
      {"Editor", "Editor - a.txt", 1, CloseOutcome::closed},
      {"Editor", "Editor - b.txt", 2, CloseOutcome::still_open},
      {"Terminal", "Terminal", 3, CloseOutcome::not_asked},
      {"Mail", "", 0, CloseOutcome::no_match}};
  EXPECT_EQ(kills, expected);
}

TEST(CloseRound, ManyWindowsThatIgnoreTheRequestCostOneBoundTogether) {
  FakeWindowSystem desktop;
  for (WindowId id = 1; id <= 5; ++id) desktop.add(id, "Stubborn " + std::to_string(id), false);
  desktop.add(6, "Willing");
  CloseRound round(desktop);
  for (int i = 0; i < 6; ++i) round.close_by_title(i < 5 ? "Stubborn" : "Willing");
  round.start_wait([&] { return desktop.now(); });

  // A zero wait checks once and spends no time.
  EXPECT_FALSE(round.wait(std::chrono::milliseconds(0))) << "looking costs nothing";
  EXPECT_EQ(desktop.waited(), std::chrono::milliseconds(0));
  round.wait_all();
  // Five windows that never close cost one kCloseWait in total, not one each.
  EXPECT_EQ(desktop.waited(), kCloseWait);
  // Once the bound is spent, wait returns true at once and adds no time.
  EXPECT_TRUE(round.wait(kCloseWait)) << "the bound is over: nothing more is awaited";
  EXPECT_EQ(desktop.waited(), kCloseWait);
}

TEST(CloseRound, WindowsThatAllGoEndTheWaitAtOnce) {
  FakeWindowSystem desktop;
  desktop.add(1, "Editor");
  desktop.add(2, "Mail");
  CloseRound round(desktop);
  round.close_by_title("Editor");
  round.close_by_title("Mail");
  round.start_wait([&] { return desktop.now(); });
  // Both windows closed when asked, so wait succeeds without a single wait on the desktop.
  EXPECT_TRUE(round.wait(kCloseWait));
  EXPECT_EQ(desktop.waits(), 0);
}

TEST(CloseRound, AWindowGoneBeforeItsRequestCountsAsClosed) {
  // Listed, then gone before the request reached it.
  class Vanishing : public FakeWindowSystem {
   public:
    // The window disappears and the request reports failure, as when a window goes between the
    // listing and the request.
    bool request_close(WindowId id) override {
      remove(id);
      return false;
    }
  } desktop;
  desktop.add(1, "Editor");
  CloseRound round(desktop);
  // A window that is gone counts as closed, even though its request failed.
  EXPECT_EQ(round.close_by_title("Editor").outcome, CloseOutcome::closed);
}

}  // namespace
}  // namespace zorvek
