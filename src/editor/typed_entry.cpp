#include "editor/typed_entry.h"

#include <set>

#include "editor/kill_list.h"
#include "editor/launch_list.h"
#include "platform/codec.h"
#include "text/title_match.h"

namespace zorvek {

namespace {

// Makes exactly the given lines the selection; the last of them becomes the current line.
void select_only(ListBox& list, const std::set<int>& lines) {
  for (int i = 0; i < list.count(); ++i) {
    if (list.selected(i) && !lines.contains(i)) list.set_selected(i, false);
  }
  for (const int i : lines) list.set_selected(i, true);
}

// The line holding text: the same bytes first, else the same with letter case ignored.
int index_of(const ListBox& list, const std::string& text) {
  for (int i = 0; i < list.count(); ++i) {
    if (list.line(i) == text) return i;
  }
  return list.find_ignore_case(text);
}

// Asks for one line of text; empty when the user cancels.
std::string ask(NameDialog& get_name_dlg, const char* caption, const char* prompt) {
  get_name_dlg.set_caption(jp(caption));
  get_name_dlg.set_prompt(jp(prompt));
  get_name_dlg.set_text("");
  if (!get_name_dlg.show_modal()) return {};
  return get_name_dlg.text();
}

}  // namespace

void add_titles_selecting(const ListBox& handle_lst, ListBox& kill_lst, EditedEnvironment& edited) {
  kill_sbtnClick(handle_lst, kill_lst, edited);
  std::set<int> added;
  for (int i = 0; i < handle_lst.count(); ++i) {
    if (!handle_lst.selected(i) || handle_lst.line(i).empty()) continue;
    if (const int at = index_of(kill_lst, handle_lst.line(i)); at >= 0) added.insert(at);
  }
  if (!added.empty()) select_only(kill_lst, added);
}

void input_kill_actExecute(ListBox& kill_lst, NameDialog& get_name_dlg, Prompts& prompts,
                           EditedEnvironment& edited) {
  const std::string text =
      ask(get_name_dlg, "終了プロセスの追加", "ウィンドウのタイトル（一部でも可）");
  if (text.empty()) return;
  if (text.size() > kMaxTitleBytes) {
    prompts.show_message(
        jp("次の文字列は、ウィンドウのタイトルとして比べられる長さ（254 バイト）を超えているため、"
           "終了プロセス一覧に登録できません。\n") +
        text);
    return;
  }
  add_unique_item(kill_lst, text);
  edited.set_changed();
  select_only(kill_lst, {index_of(kill_lst, text)});
}

void input_active_actExecute(ListBox& active_lst, NameDialog& get_name_dlg, Prompts& prompts,
                             EditedEnvironment& edited) {
  const std::string text = ask(get_name_dlg, "起動プロセスの追加", "ファイル名（フルパス）");
  if (text.empty()) return;
  // As the system would name the file in a drop, so that a drop's checks apply unchanged.
  add_active_actExecute({codec::to_utf8(text)}, active_lst, edited, prompts);
}

void add_active_actExecute(const std::vector<std::string>& utf8_paths, ListBox& active_lst,
                           EditedEnvironment& edited, Prompts& prompts) {
  const int before = active_lst.count();
  drop_files(utf8_paths, active_lst, edited, prompts);
  std::set<int> added;
  for (int i = before; i < active_lst.count(); ++i) added.insert(i);
  // A file listed already is shown where it is.
  for (const std::string& path : utf8_paths) {
    const auto name = codec::to_cp932_exact(path);
    if (!name || name->empty()) continue;
    if (const int at = index_of(active_lst, *name); at >= 0) added.insert(at);
  }
  if (!added.empty()) select_only(active_lst, added);
}

}  // namespace zorvek
