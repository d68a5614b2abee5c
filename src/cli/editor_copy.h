// The start of the program with its editor, the same on every system: the copy that runs the
// editor answers the command line for its joutai.INI from its very start.
#pragma once

#include <filesystem>
#include <functional>

#include "cli/waiting_handover.h"
#include "platform/prompts.h"

namespace zorvek::cli {

// Runs editor as the copy that answers for ini, once ini's folder is found usable; requests that
// come before editor makes handover ready wait for it. A copy that started at the same moment and
// answers first is shown instead. Returns the exit status: editor's, else the failure's.
int run_editor_copy(Prompts& prompts, const std::filesystem::path& ini,
                    const std::function<int(WaitingHandover& handover)>& editor);

}  // namespace zorvek::cli
