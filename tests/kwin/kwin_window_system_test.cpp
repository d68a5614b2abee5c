// The KWin backend on a headless KWin (scripts/kwin-testbed); the cases every Wayland backend
// passes are in ../wayland/window_system_cases.cpp.
#include <gio/gio.h>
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

// Plasma 6 names the list windowList() and has no clientList(): KWin 5.27 shown under those
// names only.
constexpr const char* kPlasma6Names = R"js(
var workspace = (function (real) {
  return {windowList: function () { return real.clientList(); },
          stackingOrder: real.stackingOrder};
})(workspace);
)js";

TEST(KWinWindowSystem, ListsAndClosesUnderPlasma6Names) {
  TestWindows test({"Six A", "Six B"});
  ASSERT_TRUE(test.ready());
  KWinWindowSystem windows({}, kPlasma6Names);
  const auto listed = windows.top_level_windows();
  EXPECT_EQ(titles(listed, {"Six A", "Six B"}), (std::vector<std::string>{"Six B", "Six A"}));
  const WindowId a = id_of(listed, "Six A");
  // The process is told, by which the program finds its own windows.
  for (const TopLevelWindow& w : listed) {
    if (w.title.rfind("Six ", 0) == 0) {
      EXPECT_EQ(w.pid, test.pid()) << w.title;
    }
  }
  ASSERT_TRUE(windows.request_close(a));
  EXPECT_EQ(windows.gone_windows({a}, 5s), std::vector<WindowId>{a});
  EXPECT_EQ(test.close_requests(), std::vector<std::string>{"Six A"});

  // The same script text without the stand-in names still finds the window.
  KWinWindowSystem plain;
  EXPECT_EQ(titles(plain.top_level_windows(), {"Six A", "Six B"}),
            std::vector<std::string>{"Six B"});
}

// Another program of the session answering every connection on the bus as KWin's scripts do,
// under the tokens a counter would give; returns how many answers were refused.
int forge_answers(const std::string& forged_list) {
  GDBusConnection* c = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!c) return -1;
  GVariant* names = g_dbus_connection_call_sync(
      c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
      nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  int refused = 0;
  GVariantIter* iter = nullptr;
  g_variant_get(names, "(as)", &iter);
  const gchar* name = nullptr;
  while (g_variant_iter_next(iter, "&s", &name)) {
    if (name[0] != ':' || g_strcmp0(name, g_dbus_connection_get_unique_name(c)) == 0) continue;
    for (int token = 1; token <= 20; ++token) {
      GError* error = nullptr;
      GVariant* r = g_dbus_connection_call_sync(
          c, name, "/org/zorvek/KWin", "org.zorvek.KWin", "Windows",
          g_variant_new("(ss)", std::to_string(token).c_str(), forged_list.c_str()), nullptr,
          G_DBUS_CALL_FLAGS_NO_AUTO_START, 500, nullptr, &error);
      if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED)) ++refused;
      g_clear_error(&error);
      if (r) g_variant_unref(r);
    }
  }
  g_variant_iter_free(iter);
  g_variant_unref(names);
  g_object_unref(c);
  return refused;
}

TEST(KWinWindowSystem, TakesAnswersOnlyFromKWinsOwnScripts) {
  TestWindows test({"Real"});
  ASSERT_TRUE(test.ready());
  KWinWindowSystem windows;
  ASSERT_TRUE(windows.available());  // its connection is on the bus from now on
  // A window KWin never showed, on top, under each guessable token.
  EXPECT_EQ(forge_answers("%7Bforged%7D 999999 Forged 1"), 20);
  const auto listed = windows.top_level_windows();
  EXPECT_EQ(id_of(listed, "Forged"), 0u);
  EXPECT_NE(id_of(listed, "Real"), 0u);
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
