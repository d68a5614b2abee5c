// Starting Zorvek when the user logs in, in the way of the system it runs on: an XDG autostart
// entry on Linux desktops, the per-user Run key on Windows.
#pragma once

#include <filesystem>

namespace zorvek {

// Whether the program at executable starts at login.
bool autostart_enabled(const std::filesystem::path& executable);

// Makes the program at executable start at login, or no longer; an entry that starts another
// copy is left to that copy. Throws StoreError (CP932) naming what could not be written.
void set_autostart(const std::filesystem::path& executable, bool on);

}  // namespace zorvek
