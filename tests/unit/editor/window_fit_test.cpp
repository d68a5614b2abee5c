#include "editor/window_fit.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(WindowFit, TheStoredSizeIsKeptWithinTheWorkAreaAndAboveTheControlsNeeds) {
  const Box screen{0, 0, 1000, 800};
  const Frame frame{4, 30, 4, 4};
  struct Case {
    const char* what;
    Box client;
    Extent minimum;
    bool centre;
    Box expected;
  };
  const Case cases[] = {
      {"fits: stays", {100, 100, 641, 565}, {200, 200}, false, {100, 100, 641, 565}},
      {"centred", {0, 0, 600, 400}, {200, 200}, true, {200, 213, 600, 400}},
      {"too large: the work area less the frame",
       {0, 0, 2000, 2000},
       {200, 200},
       false,
       {4, 30, 992, 766}},
      {"sticking out right and below: moved in",
       {900, 700, 300, 200},
       {1, 1},
       false,
       {696, 596, 300, 200}},
      {"title bar above the screen: moved down",
       {50, 10, 300, 200},
       {1, 1},
       false,
       {50, 30, 300, 200}},
      {"the minimum wins over the room, top left shown",
       {0, 0, 500, 500},
       {1200, 900},
       false,
       {4, 30, 1200, 900}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fit_window(c.client, frame, c.minimum, screen, c.centre), c.expected) << c.what;
  }
  // A work area that does not start at the origin (a taskbar on the left, a second screen).
  EXPECT_EQ(fit_window({0, 0, 300, 200}, {}, {1, 1}, {1280, 40, 800, 600}, false),
            (Box{1280, 40, 300, 200}));
}

TEST(WindowFit, TheLowerPartKeepsItsHeightWhileTheUpperPartHasItsMinimum) {
  EXPECT_EQ(fit_lower_part(259, 500, 100, 80), 259);
  EXPECT_EQ(fit_lower_part(450, 500, 100, 80), 400);  // the upper part keeps its minimum
  EXPECT_EQ(fit_lower_part(10, 500, 100, 80), 80);    // the lower part keeps its own
  EXPECT_EQ(fit_lower_part(259, 150, 100, 80), 80);   // no room for both: the lower part wins
}

}  // namespace
}  // namespace zorvek
