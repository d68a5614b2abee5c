// Adding entries without drag and drop: a kill or launch entry typed in the name dialog, files
// chosen in a file dialog, and the open-window list's Enter key. Each goes through the same
// checks as a drop, and what it added becomes the list's selection, so that the next key acts on
// it.
#pragma once

#include <string>
#include <vector>

#include "platform/list_box.h"
#include "platform/name_dialog.h"
#include "platform/prompts.h"
#include "store/edited_environment.h"

namespace zorvek {

// Enter on the open-window list: what the add button does, and the kill list's lines for the
// selected titles become its selection.
void add_titles_selecting(const ListBox& handle_lst, ListBox& kill_lst, EditedEnvironment& edited);

// "入力して追加…" on the kill list: a title, or a piece of one, typed in the name dialog joins the
// kill list as a dropped title does. A text longer than any title can be matches nothing and is
// refused with a message.
void input_kill_actExecute(ListBox& kill_lst, NameDialog& get_name_dlg, Prompts& prompts,
                           EditedEnvironment& edited);

// "入力して追加…" on the launch list: a file name typed in the name dialog joins the launch list
// as a dropped file does.
void input_active_actExecute(ListBox& active_lst, NameDialog& get_name_dlg, Prompts& prompts,
                             EditedEnvironment& edited);

// "追加…" on the launch list: the files chosen (UTF-8 names, in the order given) join the launch
// list as dropped files do.
void add_active_actExecute(const std::vector<std::string>& utf8_paths, ListBox& active_lst,
                           EditedEnvironment& edited, Prompts& prompts);

}  // namespace zorvek
