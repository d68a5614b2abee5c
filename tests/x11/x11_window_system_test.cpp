// Against a real X server with a window manager: run under scripts/testbed.
#include "platform/x11/x11_window_system.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/codec.h"
#include "platform/x11/compound_text.h"
#include "switch/close_by_title.h"
#include "text/title_match.h"
#include "window_program.h"

namespace zorvek {
namespace {

using testing::WindowProgram;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Titles of this run start with this, apart from whatever else is on the desktop.
const std::string kPrefix = "zvk" + std::to_string(getpid()) + " ";
// The pid inside kPrefix keeps runs apart: with pid 1234, titled("plain") gives "zvk1234 plain",
// and windows left by a run with another pid carry another prefix.
std::string titled(const std::string& utf8) {
  return kPrefix + utf8;
}

// What the tests check the window system against: the X server and the window manager asked
// directly.
class Server {
 public:
  // Opens its own xcb connection to the default display and interns the stacking-list atom once.
  // If no reply comes, the atom stays XCB_NONE.
  Server() : c_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    // sizeof name - 1 leaves out the terminating NUL, so exactly the 25 characters of the name are
    // sent.
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr);
    stacking_ = r ? r->atom : XCB_NONE;
    std::free(r);
  }
  ~Server() { xcb_disconnect(c_); }

  // The window manager's stacking order of these windows, top first.
  std::vector<WindowId> stacking(const std::vector<WindowId>& of) {
    // The length argument counts 4-byte units, so 1u << 16 returns lists of up to 65536 windows
    // whole.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, stacking_, XCB_ATOM_WINDOW, 0, 1u << 16), nullptr);
    std::vector<WindowId> out;
    if (r) {
      const auto* v = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
      // EWMH defines this list bottom first, so walking from the last entry down gives top first.
      // value_length is in bytes, so 3 windows give 12 bytes and i runs 2, 1, 0. Windows not in of
      // are skipped, and the rest keep their order.
      for (int i = xcb_get_property_value_length(r) / 4 - 1; i >= 0; --i) {
        if (std::find(of.begin(), of.end(), v[i]) != of.end()) out.push_back(v[i]);
      }
    }
    std::free(r);
    return out;
  }

  WindowId parent(WindowId w) {
    xcb_query_tree_reply_t* r =
        xcb_query_tree_reply(c_, xcb_query_tree(c_, static_cast<xcb_window_t>(w)), nullptr);
    // A failed reply, as for a destroyed window, gives 0. Under a reparenting window manager, a
    // managed window's parent is its frame, not the root.
    const WindowId p = r ? r->parent : 0;
    std::free(r);
    return p;
  }

  // Asks for the window to be raised, as a program raising its own window does.
  void raise(WindowId w) {
    // With only a stack mode and no sibling, the request asks for the top. A window manager that
    // redirects the root's substructure gets it as a ConfigureRequest and decides. The flush sends
    // it before the caller starts polling the stacking list.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c_, static_cast<xcb_window_t>(w), XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c_);
  }

  // The events every client together has selected on the window.
  uint32_t selected_events(WindowId w) {
    xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(
        c_, xcb_get_window_attributes(c_, static_cast<xcb_window_t>(w)), nullptr);
    // all_event_masks is the union over all clients; a failed reply also gives 0.
    const uint32_t masks = r ? r->all_event_masks : 0;
    std::free(r);
    return masks;
  }

  // A window of this connection's own, never mapped, that takes the close request and ignores
  // it; nobody else selects its events.
  WindowId hidden_window(const std::string& utf8_title) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    const xcb_window_t w = xcb_generate_id(c_);
    // The window selects no events and is never mapped, so the window manager never frames it.
    // This connection never reads its events, so a WM_DELETE_WINDOW sent to it goes unanswered.
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t delete_window = atom("WM_DELETE_WINDOW");
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, protocols, XCB_ATOM_ATOM, 32, 1,
                        &delete_window);
    // The title goes into WM_NAME typed STRING, with the given bytes unchanged.
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(utf8_title.size()), utf8_title.data());
    // GetInputFocus is a round trip: once its reply arrives, the server has carried out the create
    // and both property changes, so another connection already sees the titled window.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // made by now
    return w;
  }

  WindowId root() const { return root_; }

 private:
  // only_if_exists is 0, so the atom is created if needed; with no reply the result is XCB_NONE.
  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
  }

  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  xcb_atom_t stacking_ = XCB_NONE;
};

// The listed windows that belong to the program, in the listed order.
std::vector<TopLevelWindow> of_program(const std::vector<TopLevelWindow>& all,
                                       const WindowProgram& program) {
  // Keeps the order of all, so tests can compare the window system's listing order with the
  // server's.
  std::vector<TopLevelWindow> out;
  for (const TopLevelWindow& w : all) {
    const auto& ids = program.ids();
    if (std::find(ids.begin(), ids.end(), w.id) != ids.end()) out.push_back(w);
  }
  return out;
}

std::vector<WindowId> ids_of(const std::vector<TopLevelWindow>& windows) {
  std::vector<WindowId> out;
  for (const TopLevelWindow& w : windows) out.push_back(w.id);
  return out;
}

// Asks the window system anew on each call, so the result reflects closes since the last listing.
bool listed(X11WindowSystem& windows, WindowId id) {
  const auto all = windows.top_level_windows();
  return std::any_of(all.begin(), all.end(), [id](const TopLevelWindow& w) { return w.id == id; });
}

TEST(X11WindowSystem, ListsEveryClientWindowOnceWithItsTitle) {
  std::string long_title = "long ";
  // 150 characters of three UTF-8 bytes each, far past the 254-byte limit, so the cut is
  // exercised.
  for (int i = 0; i < 150; ++i) long_title += "あ";
  WindowProgram program({"-w", "-",         titled("plain"),           // 0
                         "-w", "hidden",    titled("hidden"),          // 1
                         "-w", "withdrawn", titled("withdrawn"),       // 2
                         "-w", "notitle",   "",                        // 3
                         "-w", "-",         titled("日本語の窓 😀"),    // 4
                         "-w", "latin1",    titled("café"),            // 5
                         "-w", "ctext",     titled("漢字のタイトル"),  // 6
                         "-w", "-",         titled(long_title)});      // 7
  // 254 bytes at most, and never half a character: the prefix is ASCII, "あ" two bytes.
  const std::string long_head = jp(titled("long "));
  // Grows by whole characters until one more would pass kMaxTitleBytes, which is where the listed
  // title must stop.
  std::string long_expected = long_head;
  while (long_expected.size() + 2 <= kMaxTitleBytes) long_expected += jp("あ");
  // Index 3 has no title and is expected with an empty one. The emoji of 4 and the é of 5 become
  // "?". Window 6's compound text must come out equal to the same title given as UTF-8.
  const std::vector<std::string> expected = {jp(titled("plain")),
                                             jp(titled("hidden")),
                                             jp(titled("withdrawn")),
                                             "",
                                             jp(titled("日本語の窓 ")) + "?",
                                             jp(titled("caf")) + "?",
                                             jp(titled("漢字のタイトル")),
                                             long_expected};

  X11WindowSystem windows;
  const auto all = windows.top_level_windows();

  // Collecting every title per id shows a window listed twice, not only a wrong title.
  std::map<WindowId, std::vector<std::string>> seen;
  for (const TopLevelWindow& w : all) seen[w.id].push_back(w.title);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Hidden and withdrawn windows are expected in the listing too, with their titles.
    EXPECT_EQ(seen[program.id(i)], std::vector<std::string>{expected[i]}) << "window " << i;
  }
  // No frame, no root, and nothing else with this run's titles.
  Server server;
  // For each of these windows, the parent must differ from the root, that is, a frame, and that
  // frame must not be listed itself.
  for (const std::size_t i : {0, 4, 5, 6, 7}) {
    const WindowId frame = server.parent(program.id(i));
    ASSERT_NE(frame, server.root()) << "window " << i << " is not managed";
    EXPECT_FALSE(seen.contains(frame)) << "frame of window " << i;
  }
  EXPECT_FALSE(seen.contains(server.root()));
  // All eight program windows are listed, the hidden and withdrawn ones included.
  EXPECT_EQ(of_program(all, program).size(), expected.size());
  for (const TopLevelWindow& w : all) {
    if (w.title.starts_with(jp(kPrefix))) {
      EXPECT_EQ(seen[w.id].size(), 1u);
    }
  }
  const std::size_t ours = std::count_if(all.begin(), all.end(), [&](const TopLevelWindow& w) {
    return w.title.starts_with(jp(kPrefix));
  });
  // Window 3's empty title lacks the prefix, so seven of the eight count.
  EXPECT_EQ(ours, expected.size() - 1);  // all but the untitled one
}

TEST(X11WindowSystem, TopOfTheStackingOrderComesFirst) {
  WindowProgram program({"-w", "-", titled("a"), "-w", "-", titled("b"), "-w", "hidden",
                         titled("hidden"), "-w", "-", titled("c"), "-w", "-", titled("d")});
  // Index 2 is hidden, never mapped, and so is left out of the window manager's stacking
  // comparison.
  const std::vector<WindowId> managed = {program.id(0), program.id(1), program.id(3),
                                         program.id(4)};
  X11WindowSystem windows;
  Server server;
  // Keeps the listing's order, filtered down to the four mapped windows.
  auto managed_listed = [&] {
    std::vector<WindowId> out;
    for (const WindowId id : ids_of(of_program(windows.top_level_windows(), program))) {
      if (std::find(managed.begin(), managed.end(), id) != managed.end()) out.push_back(id);
    }
    return out;
  };
  EXPECT_EQ(managed_listed(), server.stacking(managed));

  // Raising the bottom window changes the order, so the second comparison shows the listing
  // follows the stacking and not the creation order.
  const WindowId bottom = server.stacking(managed).back();
  server.raise(bottom);
  const auto deadline = Clock::now() + 2s;
  // The raise goes through the window manager's process, so this polls every 5 ms for up to 2 s.
  while (server.stacking(managed).front() != bottom && Clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(server.stacking(managed).front(), bottom) << "the window manager did not raise it";
  EXPECT_EQ(managed_listed(), server.stacking(managed));
}

TEST(X11WindowSystem, ClosesOneMatchingWindowPerEntryInOrder) {
  WindowProgram program({"-w", "-",         titled("alpha"),        // 0
                         "-w", "-",         titled("beta"),         // 1
                         "-w", "-",         titled("twin"),         // 2
                         "-w", "-",         titled("twin"),         // 3
                         "-w", "hidden",    titled("hidden"),       // 4
                         "-w", "ignore",    titled("stubborn"),     // 5
                         "-w", "-",         titled("ソフト"),       // 6: 0x5C inside "ソ" only
                         "-w", "withdrawn", titled("withdrawn"),    // 7
                         "-w", "iconify",   titled("minimiser")});  // 8
  X11WindowSystem windows;
  const auto listed_before = ids_of(of_program(windows.top_level_windows(), program));
  // Whichever twin the listing names first is the one the first "twin" entry must reach.
  const auto twin_first =
      std::find_if(listed_before.begin(), listed_before.end(),
                   [&](WindowId id) { return id == program.id(2) || id == program.id(3); });
  ASSERT_NE(twin_first, listed_before.end());
  // 5 - first_twin maps 2 to 3 and 3 to 2, giving the other twin.
  const int first_twin = *twin_first == program.id(2) ? 2 : 3;

  // One switch: every request goes out, then one wait for all of them.
  CloseRound round(windows);
  std::vector<KillReport> kills;
  // "hid" reaches window 4 ("hidden"), though that window is never mapped. The second "stubborn"
  // entry gets no_match, because the window was already asked. "\\" must not match the 0x5C byte
  // inside "ソ". "Beta" differs in case from "beta" and matches nothing.
  for (const std::string& utf8 : {titled("alpha"), titled("twin"), titled("twin"), titled("hid"),
                                  titled("withdrawn"), titled("stubborn"), titled("stubborn"),
                                  titled("minimiser"), std::string("\\"), titled("Beta")}) {
    kills.push_back(round.close_by_title(jp(utf8)));
  }
  const auto start = Clock::now();
  // Every request is already out, so one wait covers the whole round, and the stubborn window
  // costs a single kCloseWait.
  round.start_wait();
  round.wait_all();
  const auto took = Clock::now() - start;
  round.settle(kills);

  // Waits up to 2 s for seven close lines: windows 1 and 6 are never asked, and window 5 is asked
  // once.
  std::vector<int> asked = program.closes(7, 2000ms);
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<int>{0, 2, 3, 4, 5, 7, 8})) << "each asked once";
  EXPECT_EQ(kills[1].window, program.id(first_twin));
  EXPECT_EQ(kills[2].window, program.id(5 - first_twin));
  // Window 7 counts as closed: withdrawn earlier, it still destroys itself on the request.
  const std::vector<CloseOutcome> outcomes = {
      CloseOutcome::closed,   CloseOutcome::closed,     CloseOutcome::closed,
      CloseOutcome::closed,   CloseOutcome::closed,     CloseOutcome::still_open,
      CloseOutcome::no_match, CloseOutcome::still_open,  // minimised: still open
      CloseOutcome::no_match, CloseOutcome::no_match};
  for (std::size_t i = 0; i < kills.size(); ++i) {
    EXPECT_EQ(kills[i].outcome, outcomes[i]) << "entry " << i;
  }
  EXPECT_EQ(kills[0].title, jp(titled("alpha")));
  // The window that ignores the request holds the switch for the bound, no longer.
  EXPECT_GE(took, kCloseWait);
  EXPECT_LT(took, kCloseWait + 300ms);
  EXPECT_FALSE(listed(windows, program.id(0)));
  EXPECT_TRUE(listed(windows, program.id(5)));
  EXPECT_TRUE(listed(windows, program.id(8)));
  // No close line may follow the round: nothing is asked a second time.
  EXPECT_EQ(program.closes(0, 200ms), std::vector<int>{});
  EXPECT_TRUE(listed(windows, program.id(1)));
  EXPECT_TRUE(listed(windows, program.id(6)));
}

TEST(X11WindowSystem, OnlyAWindowDestroyedOrWithdrawnHasGone) {
  // A window that withdraws itself counts as gone, just like a destroyed one. Minimising, or
  // mapping itself again from the minimised state, leaves the window open.
  const std::vector<std::pair<std::string, CloseOutcome>> cases = {
      {"-", CloseOutcome::closed},                  // destroyed
      {"hide", CloseOutcome::closed},               // withdrawn, kept by its program
      {"iconify", CloseOutcome::still_open},        // minimised
      {"iconic,restore", CloseOutcome::still_open}  // restored from minimised to ask first
  };
  std::vector<std::string> args;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    args.insert(args.end(), {"-w", cases[i].first, titled("case " + std::to_string(i))});
  }
  WindowProgram program(args);
  X11WindowSystem windows;
  CloseRound round(windows);
  std::vector<KillReport> kills;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    kills.push_back(round.close_by_title(jp(titled("case " + std::to_string(i)))));
  }
  round.start_wait();
  round.wait_all();
  round.settle(kills);
  // Every window was asked, whatever it then did.
  EXPECT_EQ(program.closes(cases.size(), 2000ms).size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(kills[i].outcome, cases[i].second) << cases[i].first;
  }
}

TEST(X11WindowSystem, AWindowAskedIsWatchedUntilItsRoundEnds) {
  Server server;
  // This window's connection never answers, so the close stays at asked and the round waits out
  // its bound.
  const WindowId stays = server.hidden_window(titled("stays open"));
  X11WindowSystem windows;
  {
    CloseRound round(windows);
    ASSERT_EQ(round.close_by_title(jp(titled("stays open"))).outcome, CloseOutcome::asked);
    // The Server connection selected nothing on this window, so any mask here comes from the
    // window system watching it.
    EXPECT_NE(server.selected_events(stays), 0u) << "watched while the round waits";
    round.start_wait();
    // Leaving the block ends the round, and the check after the block needs the selection dropped
    // by then.
    round.wait_all();
  }
  // Otherwise every change of the window would pile up, unread, until the next switch.
  EXPECT_EQ(server.selected_events(stays), 0u);
}

TEST(X11WindowSystem, ManyWindowsThatIgnoreTheRequestCostOneBound) {
  WindowProgram program({"-w", "ignore", titled("mule 0"), "-w", "ignore", titled("mule 1"), "-w",
                         "ignore", titled("mule 2"), "-w", "ignore", titled("mule 3"), "-w", "-",
                         titled("willing")});
  X11WindowSystem windows;
  const std::vector<WindowId> ids = program.ids();
  // request_close only sends the request; all five windows take WM_DELETE_WINDOW, so each call
  // returns true.
  for (const WindowId id : ids) EXPECT_TRUE(windows.request_close(id));
  const auto start = Clock::now();
  // Only "willing" destroys itself, and the call returns once it is gone, well before the 2 s
  // bound.
  EXPECT_EQ(windows.gone_windows(ids, 2000ms), std::vector<WindowId>{ids[4]});
  EXPECT_LT(Clock::now() - start, 1000ms) << "a wait ends with the first window gone";

  // Looking only never waits.
  const std::vector<WindowId> mules(ids.begin(), ids.begin() + 4);
  const auto look = Clock::now();
  // A zero bound only looks at the current state.
  EXPECT_TRUE(windows.gone_windows(mules, 0ms).empty());
  EXPECT_LT(Clock::now() - look, 50ms);

  const auto wait = Clock::now();
  EXPECT_TRUE(windows.gone_windows(mules, 300ms).empty());
  const auto waited = Clock::now() - wait;
  // With nothing going, the wait runs its full 300 ms and not much longer.
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 600ms);
  // All five windows reported the request they were sent.
  EXPECT_EQ(program.closes(5, 2000ms).size(), 5u);
}

TEST(X11WindowSystem, AWindowWithoutTheDeleteProtocolIsLeftOpenAndItsProgramLives) {
  // The window manager's close would kill the whole program, its other window too.
  WindowProgram program({"-w", "nodelete", titled("no delete"), "-w", "-", titled("sibling")});
  X11WindowSystem windows;
  CloseRound round(windows);

  const KillReport report = round.close_by_title(jp(titled("no delete")));
  // Without WM_DELETE_WINDOW, the window is found but not asked, and request_close refuses it as
  // well.
  EXPECT_EQ(report.outcome, CloseOutcome::not_asked);
  EXPECT_EQ(report.window, program.id(0));
  EXPECT_FALSE(windows.request_close(program.id(0)));

  // ended waits up to 1 s for the program to exit, and it must not exit.
  EXPECT_FALSE(program.ended(1000ms)) << "the program was killed";
  EXPECT_TRUE(listed(windows, program.id(0)));
  EXPECT_TRUE(listed(windows, program.id(1)));
  EXPECT_TRUE(windows.gone_windows({program.id(0)}, 0ms).empty());
  // Nothing was sent, so there is no close line.
  EXPECT_EQ(program.closes(0, 0ms), std::vector<int>{});
}

TEST(X11WindowSystem, WindowsThatVanishAreSkipped) {
  X11WindowSystem windows;
  {
    // Two hundred windows: the width comes from "199", so "{}" becomes 000 through 199.
    WindowProgram program({"-n", "200", titled("vanishing {}")});
    const std::vector<WindowId> ids = program.ids();
    // Killed abruptly, the windows vanish while the window manager's client list may still name
    // them.
    program.kill_now();
    // The window manager's client list still names the dead windows for a while.
    const auto deadline = Clock::now() + 5s;
    bool any = true;
    // Polls with no pause until none of the ids is listed, or 5 s pass.
    while (any && Clock::now() < deadline) {
      const auto all = windows.top_level_windows();
      any = std::any_of(all.begin(), all.end(), [&](const TopLevelWindow& w) {
        return std::find(ids.begin(), ids.end(), w.id) != ids.end();
      });
    }
    EXPECT_FALSE(any);
    // A window already gone makes request_close return false, and gone_windows reports it gone at
    // once, without waiting.
    EXPECT_FALSE(windows.request_close(ids.front()));  // gone: nothing happens
    EXPECT_EQ(windows.gone_windows({ids.front()}, 0ms), std::vector<WindowId>{ids.front()});
  }
  // After the vanished windows, the same object must still return a non-empty listing.
  EXPECT_FALSE(windows.top_level_windows().empty());
}

TEST(X11WindowSystem, WithoutADisplayThereAreNoWindows) {
  // Display :65000 is expected not to exist; every call then gives an empty list or false, and
  // listing again after a failed request behaves the same.
  X11WindowSystem windows(":65000");
  EXPECT_TRUE(windows.top_level_windows().empty());
  EXPECT_FALSE(windows.request_close(0x400001));
  EXPECT_TRUE(windows.top_level_windows().empty());
}

TEST(CompoundText, DecodesTheSetsOfJapaneseAndWesternTitles) {
  struct Case {
    std::string text;
    std::string expected_utf8;
  };
  // The "\x9B" "1]rtl" case is split into two literals because a hex escape takes every following
  // hex digit, and "1" is one.
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"caf\xE9", "caf?"},                                  // Latin-1 right half; CP932 has no é
      {"\x1b$)B\xC6\xFC\xCB\xDC", "日本"},                  // JIS X 0208 in the right half
      {"\x1b$(B\x46\x7C\x4B\x5C", "日本"},                  // and in the left half
      {"\x1b$(B\x46\x7C\x1b(B!", "日!"},                    // then ASCII again
      {"\x1b)I\xB1\xB2", "ｱｲ"},                             // JIS X 0201 katakana
      {"a\x1b%G\xE2\x82\xAC\xE3\x81\x82\x1b%@b", "a?あb"},  // UTF-8 segment
      {"\x1b$)A\xB0\xA1x", "?x"},                           // GB 2312: not decoded
      {"\x1b-F\xE1z", "?z"},                                // Greek right half: not decoded
      {"\x9B"
       "1]rtl\x9B]",
       "rtl"},  // direction controls are dropped
  };
  for (const auto& c : cases) {
    // Each expected UTF-8 text goes through jp before the comparison, and a failure message names
    // it.
    EXPECT_EQ(x11::compound_text_to_cp932(c.text), jp(c.expected_utf8)) << c.expected_utf8;
  }
}

}  // namespace
}  // namespace zorvek
