/*
 * Checks choose_window_system, which takes the session's four variables and a probe callback and
 * returns the chosen backend kind with a notice. The recording callback lets each case assert
 * which backends were asked, in order, and that probing stops at the first that answers. In these
 * cases X11 is chosen without asking when the session type is x11 or tty, or when no type is set
 * and only an X display exists. Otherwise wlroots, kwin and gnome are asked in that order, and X11
 * with a notice is the fallback when none answers.
 */
#include "platform/window_system_choice.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/codec.h"

namespace zorvek {
namespace {

using Kind = WindowSystemKind;

// answering is the set of kinds the probe reports as present; asked is the probing order the case
// expects, empty when no probe should run.
struct Case {
  const char* name;
  Session session;
  std::set<Kind> answering;
  Kind chosen;
  std::vector<Kind> asked;  // in order
  bool notice;
};

TEST(WindowSystemChoice, PicksTheFirstBackendThatAnswersForTheSession) {
  const std::set<Kind> all{Kind::wlroots, Kind::kwin, Kind::gnome};
  const std::vector<Kind> every{Kind::wlroots, Kind::kwin, Kind::gnome};
  const Case cases[] = {
      {"X11 session", {"x11", "", ":0", "KDE"}, all, Kind::x11, {}, false},
      // An X11 session that has a nested Wayland compositor open is still an X11 session.
      {"X11 session, WAYLAND_DISPLAY set",
       {"x11", "wayland-1", ":0", ""},
       all,
       Kind::x11,
       {},
       false},
      {"no session type, X only", {"", "", ":0", ""}, all, Kind::x11, {}, false},
      {"no session type, Wayland display",
       {"", "wayland-0", "", ""},
       all,
       Kind::wlroots,
       {Kind::wlroots},
       false},
      {"sway",
       {"wayland", "wayland-1", ":0", "sway"},
       {Kind::wlroots},
       Kind::wlroots,
       {Kind::wlroots},
       false},
      {"Plasma",
       {"wayland", "wayland-0", ":1", "KDE"},
       {Kind::kwin},
       Kind::kwin,
       {Kind::wlroots, Kind::kwin},
       false},
      {"GNOME with the extension",
       {"wayland", "wayland-0", ":0", "GNOME"},
       {Kind::gnome},
       Kind::gnome,
       every,
       false},
      {"GNOME without the extension",
       {"wayland", "wayland-0", ":0", "ubuntu:GNOME"},
       {},
       Kind::x11,
       every,
       true},
      {"unknown compositor, no XWayland",
       {"wayland", "wayland-0", "", ""},
       {},
       Kind::x11,
       every,
       true},
      {"tty", {"tty", "", "", ""}, all, Kind::x11, {}, false},
  };
  for (const Case& c : cases) {
    std::vector<Kind> asked;
    // Records each kind asked and answers from the case's set, so a wrong order or an extra probe
    // shows in asked.
    const Choice choice = choose_window_system(c.session, [&](Kind kind) {
      asked.push_back(kind);
      return c.answering.contains(kind);
    });
    EXPECT_EQ(choice.kind, c.chosen) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
    // Only whether a notice exists is checked here; its wording is checked in the next test.
    EXPECT_EQ(!choice.notice.empty(), c.notice) << c.name;
  }
}

TEST(WindowSystemChoice, TheNoticeSaysWhatIsSeenAndHowToEnableTheGnomeExtension) {
  // With no backend answering, a GNOME desktop gets the commands to enable either extension and
  // the extension's listed name, while another compositor gets no extension commands, only the
  // statement about its windows.
  const auto nothing = [](Kind) { return false; };
  const std::string gnome =
      codec::to_utf8(choose_window_system({"wayland", "wayland-0", ":0", "GNOME"}, nothing).notice);
  EXPECT_NE(gnome.find("gnome-extensions enable zorvek-windows@zorvek"), std::string::npos);
  EXPECT_NE(gnome.find("zorvek-windows-legacy@zorvek"), std::string::npos);
  EXPECT_NE(gnome.find("「Zorvek window list」"),
            std::string::npos);  // as the Extensions app names it
  EXPECT_NE(gnome.find("X11 のプログラム"), std::string::npos);

  const std::string other =
      codec::to_utf8(choose_window_system({"wayland", "wayland-0", "", "weston"}, nothing).notice);
  EXPECT_EQ(other.find("gnome-extensions"), std::string::npos);
  EXPECT_NE(other.find("ウィンドウは一覧にも終了の対象にもなりません"), std::string::npos);
}

}  // namespace
}  // namespace zorvek
