#include "editor/settings_file_follow.h"

#include <algorithm>

#include "store/environment_store.h"
#include "store/file_reading.h"
#include "switch/environment_switch.h"

namespace zorvek {

namespace {

// Whether list holds the entries of stored in any order: sorting a list is not a change of its
// own, so an order that differs from the file's is the user's, not a change on disk.
bool same_entries(const ListBox& list, std::vector<std::string> stored) {
  std::vector<std::string> shown = lines_of(list);
  std::sort(shown.begin(), shown.end());
  std::sort(stored.begin(), stored.end());
  return shown == stored;
}

}  // namespace

bool follow_settings_file(const EnvironmentParts& parts) {
  // A file missing or unreadable for a moment (a folder put back, a copy under way, a program
  // holding it) would read as one without environments: the next change brings what it holds.
  if (read_whole_file(parts.joutai_ini.path()).status != FileContent::Status::kRead) return false;
  EditedEnvironment& edited = parts.edited;
  Selector& selector = parts.kankyou_cmb;
  const std::vector<std::string> names = environment_names(parts.joutai_ini);
  const int entry = edited.stored_flg() ? find_environment(names, edited.kankyou_name()) : -1;
  const bool relisted = names != lines_of(selector);
  if (relisted) {
    replace_lines(selector, names);
    make_kankyou_items(selector, parts.tray_pop);
  }

  if (edited.stored_flg() && entry < 0) {
    if (edited.changed_flg()) {
      // Nothing of it is left in the file but what the editor holds.
      edited.unbind(edited.kankyou_name());
      selector.set_current_index(-1);
    } else {
      selector.set_current_index(names.empty() ? -1 : 0);
      edited.load_kankyou();
      if (selector.current_index() < 0) edited.unbind(default_kankyou_name(selector));
    }
    return true;
  }
  if (!edited.stored_flg()) {
    // A new environment is listed nowhere until it is saved.
    if (relisted) selector.set_current_index(-1);
    return relisted;
  }

  const std::string& name = names[static_cast<std::size_t>(entry)];
  // Set only after a relisting, which leaves none current: else it would drop typed text.
  if (relisted) selector.set_current_index(entry);
  bool changed = relisted || name != edited.kankyou_name();
  edited.bind(name);
  if (!edited.changed_flg()) {
    const EnvironmentLists lists = load_environment(parts.joutai_ini, name);
    if (!same_entries(parts.kill_lst, lists.kill) || !same_entries(parts.active_lst, lists.exe)) {
      replace_lines(parts.kill_lst, lists.kill);
      replace_lines(parts.active_lst, lists.exe);
      changed = true;
    }
  }
  return changed;
}

}  // namespace zorvek
