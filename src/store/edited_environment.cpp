/*
 * Ties the main window's two list boxes to one section of the INI file. changed_flg_ marks unsaved
 * edits, and stored_flg_ says whether kankyou_name_ names a stored section. load_kankyou and
 * choose_kankyou call ask_save before replacing the lists. save_kankyou hands an environment that
 * was never stored to the save_as_ callback.
 */
#include "store/edited_environment.h"

#include "platform/codec.h"
#include "store/environment_store.h"

namespace zorvek {

EditedEnvironment::EditedEnvironment(IniFile& ini, Selector& kankyou_cmb, ListBox& kill_lst,
                                     ListBox& active_lst, Prompts& prompts)
    : ini_(ini),
      kankyou_cmb_(kankyou_cmb),
      kill_lst_(kill_lst),
      active_lst_(active_lst),
      prompts_(prompts),
      save_as_([] { return false; }) {}

bool EditedEnvironment::ask_save() {
  if (!changed_flg_) return true;
  static const std::string question = jp(" は、変更されています。保存しますか？");
  switch (prompts_.ask_yes_no_cancel(kankyou_name_ + question)) {
    case Answer::yes:
      return save_kankyou();
    case Answer::cancel:
      return false;
    case Answer::no:
      break;
  }
  return true;
}

void EditedEnvironment::load_kankyou() {
  if (!ask_save()) return;
  kill_lst_.clear();
  active_lst_.clear();
  const int current = kankyou_cmb_.current_index();
  // With no selection the lists stay empty, and the name and flags keep their old values.
  if (current < 0) return;
  kankyou_name_ = kankyou_cmb_.line(current);
  const EnvironmentLists lists = load_environment(ini_, kankyou_name_);
  replace_lines(kill_lst_, lists.kill);
  replace_lines(active_lst_, lists.exe);
  clear_changed();
  stored_flg_ = true;
}

bool EditedEnvironment::choose_kankyou(int index) {
  kankyou_cmb_.set_current_index(edited_index());
  if (!ask_save()) return false;
  // Answered: Yes has saved the changes, No drops them.
  kankyou_cmb_.set_current_index(index);
  // Clearing first keeps load_kankyou's own ask_save from asking again after No.
  clear_changed();
  load_kankyou();
  return true;
}

int EditedEnvironment::edited_index() const {
  // The result is -1 both when nothing is bound and when the name is missing from the selector.
  return stored_flg_ ? find_exact(kankyou_cmb_, kankyou_name_) : -1;
}

bool EditedEnvironment::save_kankyou() {
  if (!stored_flg_) return save_as_();
  save_environment(ini_, kankyou_name_,
                   EnvironmentLists{lines_of(kill_lst_), lines_of(active_lst_)});
  clear_changed();
  return true;
}

}  // namespace zorvek
