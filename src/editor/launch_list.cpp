#include "editor/launch_list.h"

#include "editor/list_edit.h"
#include "platform/codec.h"
#include "switch/launch_entry.h"

namespace zorvek {

namespace {

// Adds one paragraph to the message about refused names: why, then the names, one a line.
void tell_refused(std::string& message, const std::string& why, const std::string& names) {
  if (names.empty()) return;
  if (!message.empty()) message += "\n\n";
  message += why + names;
}

}  // namespace

bool same_file_name(std::string_view a, std::string_view b) {
  return a == b;
}

void drop_files(const std::vector<std::string>& utf8_paths, ListBox& active_lst,
                EditedEnvironment& edited, Prompts& prompts) {
  std::string too_long;
  std::string unholdable;
  for (const std::string& path : utf8_paths) {
    if (path.empty()) continue;
    const auto name = codec::to_cp932_exact(path);
    if (!name) {
      // Stored with "?" in it, the entry could never be opened again.
      unholdable += "\n" + codec::to_cp932(path);
      continue;
    }
    if (name->size() > kMaxDroppedNameBytes) {
      // Cut short, it would name a file that does not exist.
      too_long += "\n" + *name;
      continue;
    }
    add_unique(active_lst, *name, same_file_name);
    edited.set_changed();
  }
  std::string message;
  tell_refused(
      message,
      jp("次のファイルは、名前が長すぎる（254バイトを超える）ため、起動一覧に登録できません。"),
      too_long);
  tell_refused(
      message,
      jp("次のファイルは、名前に扱えない文字が含まれているため、起動一覧に登録できません。"),
      unholdable);
  if (!message.empty()) prompts.show_message(message);
}

void action_active_actExecute(const ListBox& active_lst, Shell& shell, Prompts& prompts) {
  for (const std::string& entry : selected_entries(active_lst)) {
    launch_entry(shell, prompts, entry);
  }
}

void sort_active_actExecute(ListBox& active_lst) {
  active_lst.sort_once();
}

void edit_active_actExecute(ListBox& active_lst, NameDialog& get_name_dlg, Prompts& prompts,
                            EditedEnvironment& edited) {
  static const std::string complaint = jp("編集する起動一覧の項目をクリックして選択して下さい。");
  if (edit_first_selected(active_lst, get_name_dlg, prompts, complaint)) edited.set_changed();
}

void delete_active_actExecute(ListBox& active_lst, EditedEnvironment& edited) {
  delete_selected(active_lst);
  edited.set_changed();
}

}  // namespace zorvek
