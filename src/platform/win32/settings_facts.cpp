// Where joutai.INI lies on Windows: beside zorvek.exe when that folder can be written or the file
// is there, otherwise in the user's roaming application data.
#include <shlobj.h>
#include <windows.h>

#include <cwchar>
#include <system_error>

#include "platform/win32/handle.h"
#include "store/environment_store.h"
#include "store/settings_location.h"

namespace zorvek {

namespace {

// Whether this user may create files in folder: the folder's security answers only by trying
// (read-only attributes on folders mean nothing, and Program Files denies without saying so).
bool can_create_files_in(const std::filesystem::path& folder) {
  const std::filesystem::path probe =
      folder / (L"zorvek-" + std::to_wstring(GetCurrentProcessId()) + L".probe");
  win32::Handle h(CreateFileW(
      probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return static_cast<bool>(h);
}

std::filesystem::path roaming_app_data() {
  PWSTR folder = nullptr;
  std::filesystem::path path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder))) {
    path = folder;
  } else if (const wchar_t* variable = _wgetenv(L"APPDATA"); variable != nullptr) {
    path = variable;
  }
  CoTaskMemFree(folder);
  return path;
}

}  // namespace

SettingsFacts settings_facts(const std::filesystem::path& executable) {
  SettingsFacts facts;
  facts.program_folder = executable.parent_path();
  std::error_code ignored;
  facts.file_beside = std::filesystem::exists(facts.program_folder / kSettingsFileName, ignored);
  facts.folder_writable = can_create_files_in(facts.program_folder);
  facts.user_folder = roaming_app_data() / L"Zorvek";
  return facts;
}

std::filesystem::path settings_path(const std::filesystem::path& executable) {
  const SettingsFacts facts = settings_facts(executable);
  const std::filesystem::path folder = settings_folder(facts);
  if (folder != facts.program_folder) {
    // A failure shows later, as the error of the first write of the file. The folder inherits
    // the user's profile security, private to the user.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
  }
  return folder / kSettingsFileName;
}

}  // namespace zorvek
