#include "store/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "platform/codec.h"
#include "store/environment_store.h"

namespace zorvek {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// "<path>: <the system's reason>" in CP932, naming the folder the settings cannot use.
std::string why(const std::filesystem::path& path, int error) {
  return jp("設定のフォルダーを使えません: ") + codec::to_cp932(path.string()) + ": " +
         codec::to_cp932(std::error_code(error, std::generic_category()).message());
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

std::string settings_key(const std::filesystem::path& ini) {
  std::error_code ignored;
  std::filesystem::path full = std::filesystem::weakly_canonical(ini, ignored);
  if (full.empty()) full = std::filesystem::absolute(ini, ignored);
  // FNV-1a, 64 bits: short enough for a bus name, and two paths meeting by chance is out of reach.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : full.native()) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static const char digits[] = "0123456789abcdef";
  std::string key(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) key[static_cast<std::size_t>(i)] = digits[hash & 15];
  return key;
}

std::filesystem::path state_folder() {
  const std::filesystem::path state = environment("XDG_STATE_HOME");
  if (!state.empty() && state.is_absolute()) return state / "zorvek";
  return std::filesystem::path(home_folder()) / ".local" / "state" / "zorvek";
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
  // A failure is told by settings_folder_problem.
  if (folder != facts.program_folder) make_private_folder(folder);
  return folder / kSettingsFileName;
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
