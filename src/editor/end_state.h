// Ending from outside: what a program ended by a signal or by the loss of its display keeps, and
// the offer of kept-aside edits at the next start.
#pragma once

#include <optional>

#include "editor/environment_commands.h"
#include "platform/list_box.h"
#include "platform/prompts.h"
#include "platform/window_properties.h"
#include "store/edited_environment.h"
#include "store/ini_file.h"
#include "store/kept_edits.h"
#include "store/loss_note.h"
#include "store/window_settings.h"

namespace zorvek {

// The window settings, and the edited environment when it has unsaved changes.
struct EndState {
  WindowSettingsCopy settings;
  std::optional<KeptEdits> unsaved;
};

EndState take_end_state(const WindowProperties& window, const EditedEnvironment& edited,
                        const ListBox& kill_lst, const ListBox& active_lst);

// Stores state without a question: the settings into joutai.INI, the unsaved edits into the
// kept-aside file beside it (else into the second place), never into an environment. Never
// throws: what cannot be written is told on standard error (there may be no one to see a box)
// and the rest is still written; edits that could be kept nowhere are recorded as lost, with
// why, in lost when given. Returns whether everything was written.
bool store_end_state(IniFile& joutai_ini, const EndState& state, LossNote* lost = nullptr) noexcept;

// At start: tells the user of edits an earlier run could not keep, and why; once told, the note
// says nothing more.
void tell_lost_edits(Prompts& prompts, LossNote& lost);

// At start: offers each set of edits kept aside at an earlier end, oldest first, those beside
// the settings first. Yes restores it
// into the editor as unsaved changes of its environment (later sets wait for the next start), No
// discards it, Cancel leaves it and the rest for the next start. Returns whether a set was
// restored.
bool offer_kept_edits(const EnvironmentParts& parts);

}  // namespace zorvek
