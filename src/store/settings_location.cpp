#include "store/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "store/environment_store.h"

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

std::filesystem::path config_home(const std::string& xdg_config_home, const std::string& home) {
  // Relative values are to be ignored, the base-directory rules say.
  const std::filesystem::path config = xdg_config_home;
  if (!config.empty() && config.is_absolute()) return config;
  return std::filesystem::path(home) / ".config";
}

std::filesystem::path config_home() {
  return config_home(environment("XDG_CONFIG_HOME"), home_folder());
}

std::filesystem::path settings_folder(const SettingsFacts& facts) {
  if (facts.file_beside) return facts.program_folder;
  if (facts.folder_writable && !facts.installed) return facts.program_folder;
  return config_home(facts.xdg_config_home, facts.home) / "zorvek";
}

std::filesystem::path installed_data_folder(const std::filesystem::path& executable) {
  return executable.parent_path().parent_path() / "share" / "zorvek";
}

std::optional<std::filesystem::path> shipped_file(const std::filesystem::path& executable,
                                                  const std::filesystem::path& relative) {
  for (const auto& folder : {executable.parent_path(), installed_data_folder(executable)}) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(folder / relative, ignored)) return folder / relative;
  }
  return std::nullopt;
}

SettingsFacts settings_facts(const std::filesystem::path& executable) {
  SettingsFacts facts;
  facts.program_folder = executable.parent_path();
  std::error_code ignored;
  facts.file_beside = std::filesystem::exists(facts.program_folder / kSettingsFileName, ignored);
  facts.folder_writable = access(facts.program_folder.c_str(), W_OK | X_OK) == 0;
  facts.installed = executable.parent_path().filename() == "bin" &&
                    std::filesystem::is_directory(installed_data_folder(executable), ignored);
  facts.xdg_config_home = environment("XDG_CONFIG_HOME");
  facts.home = home_folder();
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
