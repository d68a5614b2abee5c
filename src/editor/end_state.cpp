#include "editor/end_state.h"

#include <cstdio>
#include <exception>

#include "platform/codec.h"

namespace zorvek {

namespace {

void tell(const char* what, const std::exception& e) noexcept {
  std::fprintf(stderr, "zorvek: %s: %s\n", what, codec::to_utf8(e.what()).c_str());
}

void restore(const EnvironmentParts& parts, const KeptEdits& kept) {
  // Bound to its environment while that is still listed; else a new one, saved under a name.
  const int entry = kept.stored_flg ? find_exact(parts.kankyou_cmb, kept.kankyou_name) : -1;
  if (entry >= 0) {
    parts.edited.bind(parts.kankyou_cmb.line(entry));
  } else {
    parts.edited.unbind(kept.stored_flg ? kept.kankyou_name
                                        : default_kankyou_name(parts.kankyou_cmb));
  }
  parts.kankyou_cmb.set_current_index(entry);
  replace_lines(parts.kill_lst, kept.lists.kill);
  replace_lines(parts.active_lst, kept.lists.exe);
  parts.edited.set_changed();
}

}  // namespace

EndState take_end_state(const WindowProperties& window, const EditedEnvironment& edited,
                        const ListBox& kill_lst, const ListBox& active_lst) {
  EndState state{WindowSettingsCopy(window), std::nullopt};
  if (edited.changed_flg()) {
    state.unsaved = KeptEdits{edited.kankyou_name(), edited.stored_flg(),
                              EnvironmentLists{lines_of(kill_lst), lines_of(active_lst)}};
  }
  return state;
}

bool store_end_state(IniFile& joutai_ini, const EndState& state) noexcept {
  bool stored = true;
  if (state.unsaved) {
    try {
      IniFile kept(kept_edits_path(joutai_ini.path()));
      keep_aside(kept, *state.unsaved);
    } catch (const std::exception& e) {
      tell("the unsaved changes could not be kept", e);
      stored = false;
    }
  }
  try {
    write_settei(joutai_ini, state.settings);
  } catch (const std::exception& e) {
    tell("the window settings could not be stored", e);
    stored = false;
  }
  return stored;
}

bool offer_kept_edits(const EnvironmentParts& parts) {
  IniFile kept(kept_edits_path(parts.joutai_ini.path()));
  for (const KeptSet& set : read_kept(kept)) {
    const std::string question =
        jp("前回 Zorvek が外から終了させられたとき、「") + set.edits.kankyou_name +
        jp("」の変更は保存されていませんでした。\n保存されていなかった変更を復元しますか？\n"
           "（「いいえ」で破棄します。「キャンセル」では次の起動のときにもう一度たずねます。）");
    switch (parts.prompts.ask_yes_no_cancel(question)) {
      case Answer::yes:
        restore(parts, set.edits);
        // Restored: from here on they are the editor's unsaved changes.
        forget_kept(kept, set.section);
        return true;
      case Answer::no:
        forget_kept(kept, set.section);
        break;
      case Answer::cancel:
        return false;
    }
  }
  return false;
}

}  // namespace zorvek
