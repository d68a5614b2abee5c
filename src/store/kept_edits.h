// Unsaved edits kept aside when the program is ended from outside (a signal, the display lost):
// a file of their own beside joutai.INI (else in a second place), one section per ending, offered
// at the next start. They
// never go into joutai.INI, whose environments hold only what the user saved.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/environment_store.h"
#include "store/ini_file.h"

namespace zorvek {

inline constexpr std::string_view kKeptEditsFileName = "joutai_unsaved.INI";

// The edited environment as it was when the program was ended.
struct KeptEdits {
  std::string kankyou_name;
  // It had a section of its own under kankyou_name (else it was a new environment).
  bool stored_flg = false;
  EnvironmentLists lists;
  bool operator==(const KeptEdits&) const = default;
};

// One set of kept edits and the section it lies in.
struct KeptSet {
  std::string section;
  KeptEdits edits;
};

// A kept-aside file: the user's unsaved work, readable by its owner only whatever the settings
// file's folder lets others read.
IniFile kept_edits_file(const std::filesystem::path& path);

// The kept-aside file beside the settings file.
std::filesystem::path kept_edits_path(const std::filesystem::path& joutai_ini);
// The second place, for when that one cannot be written: a file named after the settings file in
// the program's state folder.
std::filesystem::path kept_edits_second_path(const std::filesystem::path& joutai_ini);

// Adds edits as a section of their own, in one atomic replacement of the file, so that two
// copies ended at once keep both. An entry too long to store is kept cut to kMaxEntryBytes.
// Throws StoreError when the file cannot be written.
void keep_aside(IniFile& kept, const KeptEdits& edits);

// Every set kept, oldest first; none when the file is missing.
std::vector<KeptSet> read_kept(const IniFile& kept);

// Removes one set once it has been restored or discarded; the file goes with the last one.
// Throws StoreError.
void forget_kept(IniFile& kept, const std::string& section);

}  // namespace zorvek
