// joutai.INI changed on disk while the program runs: edited or replaced by hand, copied over from
// another machine, or written by another copy. What the editor and the tray menu then show.
#pragma once

#include "editor/environment_commands.h"

namespace zorvek {

// Lists the environments the file now holds in the selector and the tray menu. The environment
// being edited stays in the editor under the file's spelling of its name: its unsaved changes
// stay, still guarded by the save question, and without any its lists are read afresh. When the
// file no longer holds it, unsaved changes stay as a new environment of that name (saved under a
// name asked for); without any, the first environment is loaded. A new environment stays as it
// is. A file that cannot be read now changes nothing. Returns whether anything shown changed.
bool follow_settings_file(const EnvironmentParts& parts);

}  // namespace zorvek
