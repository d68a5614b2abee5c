// Where the running copy for one joutai.INI answers: a name on the session bus and a socket in a
// folder private to the user, both derived from the file's full path, so that copies in two
// folders never answer for each other.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zorvek::ipc {

// A short key for ini: the same for every spelling of the same file's path.
std::string address_key(const std::filesystem::path& ini);

// The well-known name on the session bus for key.
std::string bus_name(const std::string& key);
inline constexpr const char* kObjectPath = "/org/zorvek/Zorvek";
inline constexpr const char* kInterface = "org.zorvek.Zorvek";

// Whether a session bus can be reached without starting one: its address is set, or the user's
// bus socket is in XDG_RUNTIME_DIR.
bool session_bus_configured();

// The folder for the sockets: $XDG_RUNTIME_DIR/zorvek, else /tmp/zorvek-<uid>; created with
// access for the user only. Nothing, with why in error, when it exists but belongs to someone
// else or others may enter it.
std::optional<std::filesystem::path> socket_folder(std::string& error);

// Whether the process at the other end of a connected local socket runs as this user.
bool peer_is_this_user(int socket_descriptor);

}  // namespace zorvek::ipc
