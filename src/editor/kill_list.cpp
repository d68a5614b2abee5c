#include "editor/kill_list.h"

#include "editor/list_edit.h"
#include "platform/codec.h"
#include "switch/close_by_title.h"
#include "text/cp932.h"

namespace zorvek {

void add_unique_item(ListBox& list, const std::string& text) {
  add_unique(list, text, cp932::equal_ignore_case);
}

void kill_sbtnClick(const ListBox& handle_lst, ListBox& kill_lst, EditedEnvironment& edited) {
  for (const std::string& title : selected_entries(handle_lst)) {
    add_unique_item(kill_lst, title);
    edited.set_changed();
  }
}

void delete_kill_popClick(ListBox& kill_lst, EditedEnvironment& edited) {
  delete_selected(kill_lst);
  edited.set_changed();
}

void sort_kill_popClick(ListBox& kill_lst) {
  kill_lst.sort_once();
}

void kill_lstDblClick(ListBox& kill_lst, NameDialog& get_name_dlg, Prompts& prompts,
                      EditedEnvironment& edited) {
  static const std::string complaint =
      jp("編集する終了プロセス一覧の項目をクリックして選択して下さい。");
  if (edit_first_selected(kill_lst, get_name_dlg, prompts, complaint)) edited.set_changed();
}

void kill_process_popClick(const ListBox& kill_lst, WindowSystem& windows) {
  // One round: two entries naming the same program close two of its windows.
  CloseRound round(windows);
  // An entry longer than a title can be matches nothing, so it is handed over whole. Nothing
  // follows the requests, so there is nothing to wait for.
  for (const std::string& entry : selected_entries(kill_lst)) round.close_by_title(entry);
}

void kill_kidou_actExecute(const ListBox& handle_lst, WindowSystem& windows) {
  const int i = first_selected(handle_lst);
  if (i < 0 || handle_lst.line(i).empty()) return;
  CloseRound(windows).close_by_title(handle_lst.line(i));
}

}  // namespace zorvek
