// Where joutai.INI lies, from this machine's disk and this process's environment.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "store/environment_store.h"
#include "store/settings_location.h"

namespace zorvek {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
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

std::filesystem::path settings_path(const std::filesystem::path& executable) {
  const SettingsFacts facts = settings_facts(executable);
  const std::filesystem::path folder = settings_folder(facts);
  if (folder != facts.program_folder) {
    // A failure shows later, as the error of the first write of the file.
    std::error_code ignored;
    if (!std::filesystem::exists(folder, ignored)) {
      const std::filesystem::path parent = folder.parent_path();
      std::filesystem::create_directories(parent, ignored);
      ::mkdir(folder.c_str(), 0700);
    }
  }
  return folder / kSettingsFileName;
}

}  // namespace zorvek
