#include "platform/win32/settings_file_watch.h"

#include <cstddef>
#include <system_error>
#include <utility>

namespace zorvek {

namespace {

// Whether any of the change records is about name. Names are compared as the file system does,
// ignoring case.
bool names(const std::byte* records, DWORD size, const std::wstring& name) {
  DWORD offset = 0;
  while (offset + sizeof(FILE_NOTIFY_INFORMATION) <= size) {
    const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(records + offset);
    const int length = static_cast<int>(record->FileNameLength / sizeof(wchar_t));
    if (CompareStringOrdinal(record->FileName, length, name.c_str(), static_cast<int>(name.size()),
                             TRUE) == CSTR_EQUAL) {
      return true;
    }
    if (record->NextEntryOffset == 0) break;
    offset += record->NextEntryOffset;
  }
  return false;
}

}  // namespace

Win32SettingsFileWatch::FolderChanges::FolderChanges(DWORD filter) : filter_(filter) {
  pending_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

Win32SettingsFileWatch::FolderChanges::~FolderChanges() {
  close();
  if (pending_.hEvent != nullptr) CloseHandle(pending_.hEvent);
}

bool Win32SettingsFileWatch::FolderChanges::open(const std::filesystem::path& folder) {
  close();
  if (pending_.hEvent == nullptr) return false;
  // Others may still rename or remove the folder while it is watched.
  folder_ = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (folder_ == INVALID_HANDLE_VALUE) return false;
  // The system keeps changes only from the first request on: asked at once, so that a change
  // made right after this counts.
  if (!ask()) {
    close();
    return false;
  }
  return true;
}

void Win32SettingsFileWatch::FolderChanges::close() {
  if (folder_ == INVALID_HANDLE_VALUE) return;
  DWORD ignored = 0;
  if (CancelIoEx(folder_, &pending_) || GetLastError() != ERROR_NOT_FOUND) {
    GetOverlappedResult(folder_, &pending_, &ignored, TRUE);
  }
  CloseHandle(folder_);
  folder_ = INVALID_HANDLE_VALUE;
  ResetEvent(pending_.hEvent);
}

bool Win32SettingsFileWatch::FolderChanges::ask() {
  ResetEvent(pending_.hEvent);
  return ReadDirectoryChangesW(folder_, records_, sizeof records_, FALSE, filter_, nullptr,
                               &pending_, nullptr) != FALSE;
}

Win32SettingsFileWatch::FolderChanges::Came Win32SettingsFileWatch::FolderChanges::take(
    const std::wstring& name) {
  if (!watching() || WaitForSingleObject(pending_.hEvent, 0) != WAIT_OBJECT_0) {
    return Came::nothing;
  }
  DWORD size = 0;
  const bool read = GetOverlappedResult(folder_, &pending_, &size, FALSE) != FALSE;
  // The folder itself gone or no longer readable (removed, on Windows): nothing more will come.
  if (!read && GetLastError() != ERROR_NOTIFY_ENUM_DIR) {
    close();
    return Came::lost;
  }
  // No records: more changed than the buffer could hold, name among them perhaps.
  const bool named = !read || size == 0 || names(records_, size, name);
  if (!ask()) {
    close();
    return Came::lost;
  }
  return named ? Came::name : Came::other;
}

Win32SettingsFileWatch::Win32SettingsFileWatch(const std::filesystem::path& file,
                                               std::function<void()> changed)
    : folder_path_(file.parent_path().empty() ? std::filesystem::path(L".") : file.parent_path()),
      file_name_(file.filename().wstring()),
      changed_(std::move(changed)),
      events_{folder_.event(), parent_.event()} {
  std::error_code ignored;
  if (auto absolute = std::filesystem::absolute(folder_path_, ignored); !ignored) {
    folder_path_ = absolute;
  }
  folder_name_ = folder_path_.filename().wstring();
  folder_.open(folder_path_);
  // A folder at the top of a drive has no parent, and nothing can take its place.
  if (folder_path_.has_parent_path() && folder_path_.parent_path() != folder_path_ &&
      !folder_name_.empty()) {
    parent_.open(folder_path_.parent_path());
  }
}

Win32SettingsFileWatch::~Win32SettingsFileWatch() = default;

void Win32SettingsFileWatch::take_changes() {
  using Came = FolderChanges::Came;
  const Came in_folder = folder_.take(file_name_);
  const Came in_parent = parent_.take(folder_name_);
  // The folder removed, moved away, or made again: what is at its path now is watched, and the
  // file in it may be another.
  if (in_folder == Came::lost || in_parent == Came::name) {
    folder_.open(folder_path_);
    changed_();
    return;
  }
  if (in_folder == Came::name) changed_();
}

}  // namespace zorvek
