// Who the extension answers, the same against the stand-in shell and the real one: Zorvek, and no
// other program of the session.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "platform/gnome/gnome_window_system.h"
#include "test_windows.h"

namespace zorvek {
namespace {

// Calls method on the extension from a connection that owns no Zorvek name; the error's D-Bus
// name, or "" when the call was answered.
std::string stranger_calls(GDBusConnection* stranger, const char* method, GVariant* args) {
  GError* error = nullptr;
  GVariant* r = g_dbus_connection_call_sync(stranger, "org.gnome.Shell", "/org/zorvek/Windows",
                                            "org.zorvek.Windows", method, args, nullptr,
                                            G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, &error);
  if (r) g_variant_unref(r);
  if (!error) return "";
  gchar* name = g_dbus_error_get_remote_error(error);
  std::string result = name ? name : error->message;
  g_free(name);
  g_error_free(error);
  return result;
}

TEST(GnomeExtension, AnswersZorvekAndRefusesAnyOtherCaller) {
  TestWindows test({"Private"});
  ASSERT_TRUE(test.ready());
  GnomeWindowSystem zorvek;
  const WindowId id = id_of(zorvek.top_level_windows(), "Private");
  ASSERT_NE(id, 0u);

  GDBusConnection* stranger = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(stranger, nullptr);
  // A name of its own does not make a program Zorvek.
  g_bus_own_name_on_connection(stranger, "org.example.Stranger", G_BUS_NAME_OWNER_FLAGS_NONE,
                               nullptr, nullptr, nullptr, nullptr);
  const std::string denied = "org.freedesktop.DBus.Error.AccessDenied";
  EXPECT_EQ(stranger_calls(stranger, "List", nullptr), denied);
  EXPECT_EQ(stranger_calls(stranger, "ListWithPid", nullptr), denied);
  EXPECT_EQ(stranger_calls(stranger, "Close", g_variant_new("(t)", static_cast<guint64>(id))),
            denied);
  EXPECT_TRUE(test.close_requests(500ms).empty());
  g_object_unref(stranger);

  // Zorvek goes on as before, also from a second connection of its own.
  GnomeWindowSystem again;
  EXPECT_EQ(id_of(again.top_level_windows(), "Private"), id);
  ASSERT_TRUE(zorvek.request_close(id));
  EXPECT_EQ(zorvek.gone_windows({id}, 5s), std::vector<WindowId>{id});
}

}  // namespace
}  // namespace zorvek
