/*
 * Keeps sets of unsaved edits in a side file under sections "kept1", "kept2" and so on, each
 * holding the environment's name, its stored flag and its two lists. keep_aside adds one section
 * per call, read_kept returns every section in file order and forget_kept removes one. Every
 * change goes through IniFile's locked update, so the sections chosen by writers running at once
 * do not collide.
 */
#include "store/kept_edits.h"

#include <algorithm>

#include "store/kankyou_name.h"
#include "store/settings_location.h"
#include "text/cp932.h"

namespace zorvek {

namespace {

constexpr std::string_view kSectionPrefix = "kept";
constexpr std::string_view kNameKey = "kankyou_name";
constexpr std::string_view kStoredKey = "stored_flg";

std::vector<std::string> storable(const std::vector<std::string>& entries) {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const auto& entry : entries) out.emplace_back(cp932::cut(entry, kMaxEntryBytes));
  return out;
}

}  // namespace

IniFile kept_edits_file(const std::filesystem::path& path) {
  return IniFile(path, NewFile::owner_only);
}

std::filesystem::path kept_edits_path(const std::filesystem::path& joutai_ini) {
  return joutai_ini.parent_path() / kKeptEditsFileName;
}

std::filesystem::path kept_edits_second_path(const std::filesystem::path& joutai_ini) {
  // The settings_key of the settings file's path is part of the name, so settings files in
  // different folders keep separate files in the one state folder.
  return state_folder() / ("joutai_unsaved-" + settings_key(joutai_ini) + ".INI");
}

void keep_aside(IniFile& kept, const KeptEdits& edits) {
  kept.update([&](IniDocument& doc) {
    // Chosen under the file's lock, so a second copy ending meanwhile takes another.
    const std::vector<std::string> taken = doc.section_names();
    std::string section;
    // Names are compared the way the file matches sections, so with "kept1" and "KEPT2" present
    // the new section is "kept3".
    for (int n = 1;; ++n) {
      section = std::string(kSectionPrefix) + std::to_string(n);
      const auto same = [&](const std::string& name) { return same_kankyou_name(name, section); };
      if (std::none_of(taken.begin(), taken.end(), same)) break;
    }
    doc.set_value(section, kNameKey, edits.kankyou_name);
    doc.set_value(section, kStoredKey, edits.stored_flg ? "1" : "0");
    write_list(doc, section, kKillPrefix, storable(edits.lists.kill));
    write_list(doc, section, kExePrefix, storable(edits.lists.exe));
  });
}

std::vector<KeptSet> read_kept(const IniFile& kept) {
  const IniDocument doc = kept.read();
  std::vector<KeptSet> sets;
  for (const std::string& section : doc.section_names()) {
    KeptSet set{section, {}};
    // A section without a name key gives an empty name, and any stored value but "1", a missing
    // one included, reads as not stored.
    set.edits.kankyou_name = doc.value(section, kNameKey).value_or("");
    set.edits.stored_flg = doc.value(section, kStoredKey).value_or("0") == "1";
    set.edits.lists = {read_list(doc, section, kKillPrefix), read_list(doc, section, kExePrefix)};
    sets.push_back(std::move(set));
  }
  return sets;
}

void forget_kept(IniFile& kept, const std::string& section) {
  kept.update_or_remove([&](IniDocument& doc) { doc.erase_section(section); });
}

}  // namespace zorvek
