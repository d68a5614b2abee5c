// Which of the main window's sizes the end of a run stores.
#include "store/window_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zorvek {

// Readable failures.
void PrintTo(const WindowSizes& s, std::ostream* out) {
  *out << s.form_width << "x" << s.form_height << " " << s.active_height << "/" << s.kill_height
       << "/" << s.split_top;
}

namespace {

// GivenSizes starts from the stored sizes and is told of each placement, showing and maximizing.
// to_store keeps the stored sizes unless the user changed them.
TEST(GivenSizes, OnlyWhatTheUserGaveTheWindowIsStored) {
  const WindowSizes stored{700, 560, 266, 259, 270};
  // The stored size fitted to a screen at twice the scale.
  const WindowSizes fitted{638, 385, 100, 200, 120};
  // A maximized size should never be stored. Only a normal size that the user set replaces the
  // stored one.
  const WindowSizes maximized{1280, 777, 492, 200, 512};
  struct Case {
    std::string what;
    std::function<void(GivenSizes&)> run;
    WindowSizes expected;
  };
  const std::vector<Case> cases = {
      {"never shown", [](GivenSizes&) {}, stored},
      {"fitted by the program",
       [&](GivenSizes& g) {
         // placed reports the size the program chose itself. A later shown with the same outer
         // size is therefore not taken as the user's doing.
         g.placed(638, 385);
         g.shown(fitted);
       },
       stored},
      {"the division settled by the layout",
       [&](GivenSizes& g) {
         g.placed(638, 385);
         g.shown(fitted);
         // A change of division at an unchanged outer size, without divided(), belongs to the
         // layout and is still ignored.
         g.shown({638, 385, 110, 190, 130});
       },
       stored},
      {"resized by the user: the division follows",
       [&](GivenSizes& g) {
         g.placed(638, 385);
         g.shown({600, 380, 95, 200, 115});
       },
       {600, 380, 95, 200, 115}},
      {"divided by the user only",
       [&](GivenSizes& g) {
         g.placed(638, 385);
         g.shown({638, 385, 150, 150, 170});
         // divided() marks the split as the user's. The three division heights are kept, while the
         // form keeps its stored 700x560.
         g.divided();
       },
       {700, 560, 150, 150, 170}},
      {"maximized, the new size told before the state",
       [&](GivenSizes& g) {
         g.placed(638, 385);
         g.shown(fitted);
         g.shown(maximized);
         // The maximized size arrives through shown first and is still not stored. In the next
         // case, the user's earlier resize survives the maximizing.
         g.maximized(maximized);
       },
       stored},
      {"resized by the user, then maximized",
       [&](GivenSizes& g) {
         g.placed(638, 385);
         g.shown({600, 380, 95, 200, 115});
         g.maximized(maximized);
       },
       {600, 380, 95, 200, 115}},
  };
  for (const Case& c : cases) {
    GivenSizes given(stored);
    c.run(given);
    EXPECT_EQ(given.to_store(), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace zorvek
