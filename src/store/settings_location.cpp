#include "store/settings_location.h"

#include <cstdint>
#include <system_error>
#include <type_traits>

#include "platform/codec.h"
#include "store/environment_store.h"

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

std::filesystem::path settings_path(const std::filesystem::path& executable) {
  const SettingsFacts facts = settings_facts(executable);
  const std::filesystem::path folder = settings_folder(facts);
  // A failure is told by settings_folder_problem.
  if (folder != facts.program_folder) make_private_folder(folder);
  return folder / kSettingsFileName;
}

std::string unusable_folder_message(const std::filesystem::path& path,
                                    std::string_view reason_cp932) {
  return jp("設定のフォルダーを使えません: ") + path_to_cp932(path) + ": " +
         std::string(reason_cp932);
}

std::string settings_key(const std::filesystem::path& ini) {
  std::error_code ignored;
  std::filesystem::path full = std::filesystem::weakly_canonical(ini, ignored);
  if (full.empty()) full = std::filesystem::absolute(ini, ignored);
  // Windows names files without regard to letter case: one file, one key.
  constexpr bool case_blind = std::filesystem::path::preferred_separator == '\\';
  // FNV-1a, 64 bits: short enough for a bus name, and two paths meeting by chance is out of reach.
  // Every byte of each unit counts (two of a Windows path's UTF-16).
  std::uint64_t hash = 14695981039346656037ull;
  for (auto c : full.native()) {
    if (case_blind && c >= 'a' && c <= 'z') c = static_cast<decltype(c)>(c - 'a' + 'A');
    const auto unit = static_cast<std::make_unsigned_t<std::filesystem::path::value_type>>(c);
    for (std::size_t byte = 0; byte < sizeof unit; ++byte) {
      hash ^= (unit >> (8 * byte)) & 0xFFu;
      hash *= 1099511628211ull;
    }
  }
  static const char digits[] = "0123456789abcdef";
  std::string key(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) key[static_cast<std::size_t>(i)] = digits[hash & 15];
  return key;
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

}  // namespace zorvek
