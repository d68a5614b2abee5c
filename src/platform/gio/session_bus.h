// A connection of this program's own to the D-Bus session bus, for the backends that talk to the
// desktop's window manager over D-Bus.
#pragma once

#include <string>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GAppLaunchContext GAppLaunchContext;
typedef char gchar;

namespace zorvek {

// A new connection (not the process's shared one) to the bus at address, or to the session bus
// when address is empty; null when it cannot be reached. The program never exits when the bus
// goes away. Release it with g_object_unref.
GDBusConnection* open_session_bus(const std::string& address);

// Where no session bus is configured, the D-Bus libraries (libdbus under the toolkit, GDBus under
// GIO, which asks for the bus at every launch) start one of their own for the display with
// "dbus-launch --autolaunch", and its daemon outlives the program. Called first thing, before any
// of them runs, in a process without a session bus: points the process at none, so that nothing
// is started and every use of the bus just fails.
void forbid_bus_autolaunch();

// For the programs the program starts, which get the environment it was given: a launch context
// (g_object_unref it) and an environment (g_strfreev it); null for both, meaning this process's
// own, unless forbid_bus_autolaunch changed it.
GAppLaunchContext* child_launch_context();
gchar** child_environment();

}  // namespace zorvek
