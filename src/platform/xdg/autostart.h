// Starting Zorvek when the user logs in: an entry in the user's XDG autostart folder, which every
// freedesktop.org desktop reads at login.
#pragma once

#include <filesystem>
#include <string>

namespace zorvek {

// $XDG_CONFIG_HOME/autostart/zorvek.desktop (~/.config/autostart/zorvek.desktop).
std::filesystem::path autostart_entry();

// The entry's text for the program at executable.
std::string autostart_text(const std::filesystem::path& executable);

// Whether entry starts the program at executable at login: it is there, starts that program, and
// is not switched off (Hidden=true).
bool autostart_enabled(const std::filesystem::path& entry, const std::filesystem::path& executable);

// Writes entry for executable, or removes it when it starts this program. Throws StoreError
// (CP932) when the folder or the file cannot be written or removed.
void set_autostart(const std::filesystem::path& entry, const std::filesystem::path& executable,
                   bool on);

// One argument of a desktop entry's Exec key, quoted and escaped as the entry format requires.
std::string exec_argument(const std::string& argument);

}  // namespace zorvek
