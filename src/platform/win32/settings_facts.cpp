// Where joutai.INI lies on Windows: beside zorvek.exe when that folder can be written or the file
// is there, otherwise in the user's roaming application data; the program's state in the local
// application data.
#include <shlobj.h>
#include <windows.h>

#include <cwchar>
#include <system_error>

#include "platform/win32/com_library.h"
#include "platform/win32/handle.h"
#include "platform/win32/system_message.h"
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

// The user's folder that variable names (as Windows sets it for every process, and as a user or
// a test may set it otherwise), else the system's known folder.
std::filesystem::path known_folder(REFKNOWNFOLDERID id, const wchar_t* variable) {
  if (const wchar_t* value = _wgetenv(variable); value != nullptr) {
    const std::filesystem::path path = value;
    if (path.is_absolute()) return path;
  }
  PWSTR folder = nullptr;
  std::filesystem::path path;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder))) path = folder;
  win32::com_free(folder);
  return path;
}

std::string why(const std::filesystem::path& path, DWORD error) {
  return unusable_folder_message(path, win32::system_message(error));
}

}  // namespace

SettingsFacts settings_facts(const std::filesystem::path& executable) {
  SettingsFacts facts;
  facts.program_folder = executable.parent_path();
  std::error_code ignored;
  facts.file_beside = std::filesystem::exists(facts.program_folder / kSettingsFileName, ignored);
  facts.folder_writable = can_create_files_in(facts.program_folder);
  facts.user_folder = known_folder(FOLDERID_RoamingAppData, L"APPDATA") / L"Zorvek";
  return facts;
}

std::filesystem::path state_folder() {
  // Local, not roaming: what is kept there belongs to this machine's run of the program.
  return known_folder(FOLDERID_LocalAppData, L"LOCALAPPDATA") / L"Zorvek";
}

std::string make_private_folder(const std::filesystem::path& folder) {
  // The folders made inherit the user's profile security, private to the user.
  std::filesystem::path made;
  for (const auto& part : folder) {
    made /= part;
    // "C:" alone names the drive's current folder; the root comes with the next part.
    if (!made.has_relative_path() && !made.has_root_directory()) continue;
    const DWORD attributes = GetFileAttributesW(made.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return why(made, ERROR_DIRECTORY);
      continue;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return why(made, error);
    if (!CreateDirectoryW(made.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return why(made, GetLastError());
    }
  }
  return {};
}

std::string settings_folder_problem(const std::filesystem::path& ini) {
  const std::filesystem::path folder = ini.parent_path();
  if (std::string problem = make_private_folder(folder); !problem.empty()) return problem;
  // The folder is to be listed; and written, when the file is not there yet.
  WIN32_FIND_DATAW found{};
  const HANDLE listing = FindFirstFileW((folder / L"*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return why(folder, GetLastError());
  } else {
    FindClose(listing);
  }
  if (GetFileAttributesW(ini.c_str()) == INVALID_FILE_ATTRIBUTES && !can_create_files_in(folder)) {
    return why(folder, GetLastError());
  }
  return {};
}

}  // namespace zorvek
