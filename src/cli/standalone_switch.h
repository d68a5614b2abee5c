// A switch run by the command line itself when no copy of Zorvek runs for its joutai.INI: no
// tray, no window, no editor to save.
#pragma once

#include <string>

#include "ipc/handover.h"
#include "store/ini_file.h"

namespace zorvek::cli {

// Switches to the environment the user means by name (CP932): its kill list closed, its launch
// list opened, each logged into the current directory's log when the file's log switch is on.
// An unknown name closes and opens nothing.
ipc::Reply switch_here(const IniFile& ini, const std::string& name);

}  // namespace zorvek::cli
