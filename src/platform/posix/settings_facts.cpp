// Where joutai.INI and the program's state lie, from this machine's disk and this process's
// environment.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/codec.h"
#include "store/environment_store.h"
#include "store/settings_location.h"

namespace zorvek {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// "<path>: <the system's reason>" in CP932, naming the folder the settings cannot use.
std::string why(const std::filesystem::path& path, int error) {
  return unusable_folder_message(
      path, codec::to_cp932(std::error_code(error, std::generic_category()).message()));
}

std::string home_folder() {
  std::string home = environment("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return "/";
}

}  // namespace

std::filesystem::path config_home() {
  return config_home(environment("XDG_CONFIG_HOME"), home_folder());
}

std::filesystem::path state_folder() {
  const std::filesystem::path state = environment("XDG_STATE_HOME");
  if (!state.empty() && state.is_absolute()) return state / "zorvek";
  return std::filesystem::path(home_folder()) / ".local" / "state" / "zorvek";
}

SettingsFacts settings_facts(const std::filesystem::path& executable) {
  SettingsFacts facts;
  facts.program_folder = executable.parent_path();
  std::error_code ignored;
  facts.file_beside = std::filesystem::exists(facts.program_folder / kSettingsFileName, ignored);
  facts.folder_writable = access(facts.program_folder.c_str(), W_OK | X_OK) == 0;
  facts.installed = executable.parent_path().filename() == "bin" &&
                    std::filesystem::is_directory(installed_data_folder(executable), ignored);
  facts.user_folder = config_home() / "zorvek";
  return facts;
}

std::string make_private_folder(const std::filesystem::path& folder) {
  std::filesystem::path made;
  for (const auto& part : folder) {
    made /= part;
    struct stat st {};
    if (stat(made.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return why(made, ENOTDIR);
      continue;
    }
    if (errno != ENOENT) return why(made, errno);
    // Missing folders of the user's own are private to the user, as the base-directory rules ask.
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return why(made, errno);
  }
  return {};
}

std::string settings_folder_problem(const std::filesystem::path& ini) {
  const std::filesystem::path folder = ini.parent_path();
  if (std::string problem = make_private_folder(folder); !problem.empty()) return problem;
  // The file is to be read; and made, when it is not there yet.
  struct stat st {};
  const bool file_there = lstat(ini.c_str(), &st) == 0;
  if (access(folder.c_str(), R_OK | X_OK | (file_there ? 0 : W_OK)) != 0) {
    return why(folder, errno);
  }
  return {};
}

}  // namespace zorvek
