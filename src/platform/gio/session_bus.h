// A connection of this program's own to the D-Bus session bus, for the backends that talk to the
// desktop's window manager over D-Bus.
#pragma once

#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace zorvek {

// A new connection (not the process's shared one) to the bus at address, or to the session bus
// when address is empty; null when it cannot be reached. The program never exits when the bus
// goes away. Release it with g_object_unref.
GDBusConnection* open_session_bus(const std::string& address);

}  // namespace zorvek
