#include "platform/win32/settings_file_watch.h"

#include <cstddef>

namespace zorvek {

namespace {

// Whether any of the change records is about name. Names are compared as the file system does,
// ignoring case.
bool names_file(const std::byte* records, DWORD size, const std::wstring& name) {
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

Win32SettingsFileWatch::Win32SettingsFileWatch(const std::filesystem::path& file, HWND window,
                                               UINT message)
    : name_(file.filename().wstring()), window_(window), message_(message) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = L".";
  folder_ = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (folder_ == INVALID_HANDLE_VALUE) return;
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  pending_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Asked here rather than in the thread: the system keeps changes only from the first request
  // on, and a change made right after construction must count.
  if (stop_ == nullptr || pending_.hEvent == nullptr || !ask()) {
    CloseHandle(folder_);
    folder_ = INVALID_HANDLE_VALUE;
    return;
  }
  thread_ = std::thread([this] { watch(); });
}

Win32SettingsFileWatch::~Win32SettingsFileWatch() {
  if (thread_.joinable()) {
    SetEvent(stop_);
    thread_.join();
  }
  for (HANDLE event : {stop_, pending_.hEvent}) {
    if (event != nullptr) CloseHandle(event);
  }
  if (folder_ != INVALID_HANDLE_VALUE) CloseHandle(folder_);
}

bool Win32SettingsFileWatch::ask() {
  ResetEvent(pending_.hEvent);
  // Renames and new files show as file names; a write in place as the last write time or size.
  return ReadDirectoryChangesW(
             folder_, records_, sizeof records_, FALSE,
             FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE,
             nullptr, &pending_, nullptr) != FALSE;
}

void Win32SettingsFileWatch::watch() {
  for (;;) {
    const HANDLE events[] = {stop_, pending_.hEvent};
    const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    DWORD size = 0;
    if (woken != WAIT_OBJECT_0 + 1) {
      CancelIoEx(folder_, &pending_);
      GetOverlappedResult(folder_, &pending_, &size, TRUE);
      return;
    }
    const bool read = GetOverlappedResult(folder_, &pending_, &size, FALSE) != FALSE;
    // The folder itself gone or no longer readable: nothing more will come.
    if (!read && GetLastError() != ERROR_NOTIFY_ENUM_DIR) return;
    // No records: more changed than the buffer could hold, the file's among them perhaps.
    const bool seen = !read || size == 0 || names_file(records_, size, name_);
    if (!ask()) return;
    if (seen) PostMessageW(window_, message_, 0, 0);
  }
}

}  // namespace zorvek
