/*
 * Walks a ListBox by index from 0 to count() for the steps both lists share; a selected line is
 * found by testing each index in turn.
 */
#include "editor/list_edit.h"

#include "platform/codec.h"

namespace zorvek {

void add_unique(ListBox& list, const std::string& text,
                bool (*same)(std::string_view, std::string_view)) {
  for (int i = 0; i < list.count(); ++i) {
    // Stops at the first line that same accepts, so a duplicate adds nothing and leaves the
    // current line unchanged.
    if (same(list.line(i), text)) return;
  }
  list.insert(list.count(), text);
  list.set_current(list.count() - 1);
}

int first_selected(const ListBox& list) {
  for (int i = 0; i < list.count(); ++i) {
    if (list.selected(i)) return i;
  }
  return -1;
}

std::vector<std::string> selected_entries(const ListBox& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.count(); ++i) {
    if (!list.selected(i)) continue;
    std::string entry = list.line(i);
    if (!entry.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

void delete_selected(ListBox& list) {
  for (int i = 0; i < list.count();) {
    if (list.selected(i)) {
      list.remove(i);  // the next line moves up into i
    } else {
      ++i;
    }
  }
}

bool edit_first_selected(ListBox& list, NameDialog& get_name_dlg, Prompts& prompts,
                         const std::string& complaint) {
  get_name_dlg.set_caption(jp("起動プロセス編集"));
  get_name_dlg.set_prompt(jp("プロセス名"));
  const int i = first_selected(list);
  // An empty selected line counts as no selection: the dialog is not shown and nothing is
  // replaced.
  if (i < 0 || list.line(i).empty()) {
    prompts.show_message(complaint);
    return false;
  }
  get_name_dlg.set_text(list.line(i));
  // A cancelled dialog leaves the line as it was.
  if (!get_name_dlg.show_modal()) return false;
  list.replace(i, get_name_dlg.text());
  return true;
}

}  // namespace zorvek
