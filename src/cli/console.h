// The command-line actions, up to the point where the editor and the tray take over.
#pragma once

#include <filesystem>
#include <optional>

#include "cli/command_line.h"

namespace zorvek::cli {

// What needs no display: --help, a mistake, --list, and --switch (handed over to the copy running
// for the same joutai.INI, else switched in this process). Returns the exit status; nothing for
// the actions that go on to the editor and the tray.
std::optional<int> run_without_gui(const CommandLine& command,
                                   const std::filesystem::path& executable);

// A plain start or --show while another copy runs for ini: that copy shows its editor instead.
// Returns the exit status when it did; nothing when no copy runs.
std::optional<int> show_running_copy(const std::filesystem::path& ini);

}  // namespace zorvek::cli
