/*
 * Opens private session bus connections, and can point this process at no bus at all. The flag set
 * by forbid_bus_autolaunch is shared with the two child helpers, which then give started programs
 * an environment without the bus address variable, so they do not inherit the "disabled:" value.
 */
#include "platform/gio/session_bus.h"

#include <gio/gio.h>

namespace zorvek {

GDBusConnection* open_session_bus(const std::string& address) {
  GError* error = nullptr;
  // An error from the lookup is dropped; a null address means the bus cannot be reached.
  gchar* where = address.empty()
                     ? g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error)
                     : g_strdup(address.c_str());
  g_clear_error(&error);
  if (!where) return nullptr;
  GDBusConnection* c = g_dbus_connection_new_for_address_sync(
      where,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  g_free(where);
  g_clear_error(&error);
  // The connection's close leaves the process running.
  if (c) g_dbus_connection_set_exit_on_close(c, FALSE);
  return c;
}

namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
bool autolaunch_forbidden = false;

}  // namespace

void forbid_bus_autolaunch() {
  // A transport no library knows: connecting fails at once.
  g_setenv(kAddressVariable, "disabled:", TRUE);
  autolaunch_forbidden = true;
}

GAppLaunchContext* child_launch_context() {
  // Null here means the child gets this process's own environment.
  if (!autolaunch_forbidden) return nullptr;
  GAppLaunchContext* context = g_app_launch_context_new();
  g_app_launch_context_unsetenv(context, kAddressVariable);
  return context;
}

gchar** child_environment() {
  if (!autolaunch_forbidden) return nullptr;
  // Works on a fresh copy of the environment; the caller frees the result.
  return g_environ_unsetenv(g_get_environ(), kAddressVariable);
}

}  // namespace zorvek
