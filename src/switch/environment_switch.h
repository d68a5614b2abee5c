// The one-stroke switch from the tray menu, and the menu's environment items.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/selector.h"
#include "platform/tray_menu.h"
#include "store/edited_environment.h"
#include "store/ini_file.h"
#include "switch/switch_steps.h"

namespace zorvek {

// Items before the environment items of the tray menu.
inline constexpr int kFixedTrayItems = 5;

// Removes every environment item.
void remove_kankyou_items(TrayMenu& tray_pop);
// Rebuilds the environment items from the selector's list, in its order, tagged by index.
void make_kankyou_items(const Selector& kankyou_cmb, TrayMenu& tray_pop);

// The first step of a switch to the selector's entry tag: loads it into the editor (after the save
// question). False when the user cancelled: the selector shows the environment being edited
// again, and nothing is to be closed or launched for lists the user did not ask for.
bool load_for_switch(int tag, EditedEnvironment& edited);

// A switch run to its end in this process, without an editor or a window of its own: to the
// environment name of ini (matched as the file matches section names), with the log of the day
// in log_folder (empty: the current directory) when the file's log switch is on. A log that cannot
// be opened is reported and left off; the file is not changed. Nothing, and nothing closed or
// launched, when ini has no such environment.
std::optional<SwitchReport> switch_in_process(const IniFile& ini, std::string_view name,
                                              WindowSystem& windows, Shell& shell, Prompts& prompts,
                                              Clock& clock,
                                              const std::filesystem::path& log_folder = {});

}  // namespace zorvek
