#include "editor/end_state.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <system_error>

#include "platform/codec.h"
#include "store/settings_location.h"
#include "text/printable.h"

namespace zorvek {

namespace {

void tell(const char* what, const std::exception& e) noexcept {
  std::fprintf(stderr, "zorvek: %s: %s\n", what, codec::to_utf8(printable(e.what())).c_str());
}

// Keeps edits aside in the file at path, its folder made when missing. False, with the reason
// added to why (a line, CP932), when it cannot.
bool keep_in(const std::filesystem::path& path, const KeptEdits& edits, std::string& why) noexcept {
  try {
    errno = 0;
    if (std::string problem = make_private_folder(path.parent_path()); !problem.empty()) {
      why += problem + "\n";
      return false;
    }
    IniFile kept = kept_edits_file(path);
    keep_aside(kept, edits);
    return true;
  } catch (const std::exception& e) {
    const int error = errno;
    tell("the unsaved changes could not be kept", e);
    try {
      why += e.what();
      // The write error names the file; the system's reason says why (a full disk, a limit).
      if (error != 0) {
        why += ": " + codec::to_cp932(std::error_code(error, std::generic_category()).message());
      }
      why += "\n";
    } catch (...) {
    }
    return false;
  }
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

enum class Offered {
  restored,   // a set is restored; later ones wait for the next start
  left,       // Cancel: this set and the rest wait for the next start
  discarded,  // every set there was discarded, or there was none
};

Offered offer_kept_in(const EnvironmentParts& parts, const std::filesystem::path& path) {
  IniFile kept = kept_edits_file(path);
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
        return Offered::restored;
      case Answer::no:
        forget_kept(kept, set.section);
        break;
      case Answer::cancel:
        return Offered::left;
    }
  }
  return Offered::discarded;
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

bool store_end_state(IniFile& joutai_ini, const EndState& state, LossNote* lost) noexcept {
  bool stored = true;
  if (state.unsaved) {
    std::string why;
    // Beside the settings, else in the second place the next start looks in too.
    const bool kept = keep_in(kept_edits_path(joutai_ini.path()), *state.unsaved, why) ||
                      keep_in(kept_edits_second_path(joutai_ini.path()), *state.unsaved, why);
    if (!kept) {
      const std::string note = jp("「") + state.unsaved->kankyou_name + jp("」の変更:\n") + why;
      if (lost == nullptr || !lost->write(note)) {
        std::fprintf(stderr, "zorvek: the record of the lost changes could not be written\n");
      }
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

void tell_lost_edits(Prompts& prompts, LossNote& lost) {
  if (lost.earlier().empty()) return;
  prompts.show_message(
      jp("前回 Zorvek が外から終了させられたとき、保存されていなかった変更を残せず、失いました。\n"
         "残せなかったわけ:\n") +
      lost.earlier());
  lost.told();
}

bool offer_kept_edits(const EnvironmentParts& parts) {
  const std::filesystem::path& ini = parts.joutai_ini.path();
  for (const auto& path : {kept_edits_path(ini), kept_edits_second_path(ini)}) {
    switch (offer_kept_in(parts, path)) {
      case Offered::restored:
        return true;
      case Offered::left:
        return false;
      case Offered::discarded:
        break;
    }
  }
  return false;
}

}  // namespace zorvek
