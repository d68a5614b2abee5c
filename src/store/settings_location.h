// Where joutai.INI lies. A copy of the program in a folder of its own keeps the file beside it, as
// it always has (a folder copied from Windows works as it is); an installed copy, whose folder the
// user cannot or should not write, keeps it in the user's configuration folder instead.
#pragma once

#include <filesystem>
#include <string>

namespace zorvek {

// What the choice depends on, gathered from the disk and the environment.
struct SettingsFacts {
  std::filesystem::path program_folder;  // the folder of the executable
  bool file_beside = false;              // joutai.INI is there already
  bool folder_writable = false;          // this user may create files there
  // The executable lies in <prefix>/bin of an installation (<prefix>/share/zorvek is there): a
  // system folder even for a user, such as root, who could write it.
  bool installed = false;
  // The user's own folder for the file, taken when the program's folder is not: on Linux
  // $XDG_CONFIG_HOME/zorvek (see config_home), on Windows %APPDATA%\Zorvek.
  std::filesystem::path user_folder;
};

// The user's configuration folder by the base-directory rules: xdg_config_home when it is an
// absolute path, else home/.config.
std::filesystem::path config_home(const std::string& xdg_config_home, const std::string& home);
// The same from this process's environment (not on Windows).
std::filesystem::path config_home();

// The folder of joutai.INI: beside the executable when the file is there or, for a copy that is
// not installed, when the folder can be written; otherwise the user's folder.
std::filesystem::path settings_folder(const SettingsFacts& facts);

// The facts for executable (its full path) on this machine, now.
SettingsFacts settings_facts(const std::filesystem::path& executable);

// The full path of joutai.INI for executable. The user's folder is created (private to the user)
// when it is the one chosen and missing.
std::filesystem::path settings_path(const std::filesystem::path& executable);

// The folder an installation keeps the program's own files in (help), for executable in
// <prefix>/bin: <prefix>/share/zorvek.
std::filesystem::path installed_data_folder(const std::filesystem::path& executable);

}  // namespace zorvek
