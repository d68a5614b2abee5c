#include "store/settings_location.h"

namespace zorvek {

std::filesystem::path config_home(const std::string& xdg_config_home, const std::string& home) {
  // Relative values are to be ignored, the base-directory rules say.
  const std::filesystem::path config = xdg_config_home;
  if (!config.empty() && config.is_absolute()) return config;
  return std::filesystem::path(home) / ".config";
}

std::filesystem::path settings_folder(const SettingsFacts& facts) {
  if (facts.file_beside) return facts.program_folder;
  if (facts.folder_writable && !facts.installed) return facts.program_folder;
  return facts.user_folder;
}

std::filesystem::path installed_data_folder(const std::filesystem::path& executable) {
  return executable.parent_path().parent_path() / "share" / "zorvek";
}

}  // namespace zorvek
