// Where joutai.INI lies. A copy of the program in a folder of its own keeps the file beside it, as
// it always has (a folder copied from Windows works as it is); an installed copy, whose folder the
// user cannot or should not write, keeps it in the user's configuration folder instead.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// Makes folder and each missing folder above it, private to the user (0700 on Linux; on Windows
// the user's profile security they inherit). Empty when it is there; else what is wrong, with the
// path and the system's reason (CP932).
std::string make_private_folder(const std::filesystem::path& folder);

// What keeps the folder of ini from being used, for the user (CP932: the path and the system's
// reason), after trying to make it when missing; empty when it can be used: a folder that can be
// read and entered, and written where ini is not there yet.
std::string settings_folder_problem(const std::filesystem::path& ini);

// "設定のフォルダーを使えません: <path>: <reason>" (CP932), reason_cp932 being the system's.
std::string unusable_folder_message(const std::filesystem::path& path,
                                    std::string_view reason_cp932);

// A short key for ini, the same for every spelling of the same file's path: what belongs to one
// settings file elsewhere is named by it.
std::string settings_key(const std::filesystem::path& ini);

// The program's folder for state kept between runs that is not settings: $XDG_STATE_HOME/zorvek,
// or ~/.local/state/zorvek when that variable is unset, empty or not an absolute path; on Windows
// the user's local application data, %LOCALAPPDATA%\Zorvek. Not made here.
std::filesystem::path state_folder();

// The folder an installation keeps the program's own files in (help), for executable in
// <prefix>/bin: <prefix>/share/zorvek.
std::filesystem::path installed_data_folder(const std::filesystem::path& executable);

// A file that comes with the program, named relative to where the program's files lie: the one
// beside executable (a build, or a copy in a folder of its own), else the installation's; nothing
// when neither is there.
std::optional<std::filesystem::path> shipped_file(const std::filesystem::path& executable,
                                                  const std::filesystem::path& relative);

}  // namespace zorvek
