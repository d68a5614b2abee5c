// Watches joutai.INI on disk for the running program: a change written in place, and a
// replacement by rename (as editors, copying tools and our own saves do), which a watch on the
// file alone would lose track of; also once its folder has been removed or moved away and made
// again. The folder is watched and only changes under the file's name count, so that the log or
// another file written beside it tells nothing; the folder's parent is watched for the folder's
// own name.
//
// No thread of its own: the requests are overlapped, and the thread's message loop waits for
// their events beside its messages (a thread would cost a tray program more memory than the
// watch is worth).
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace zorvek {

class Win32SettingsFileWatch {
 public:
  // Calls changed, on this thread, from take_changes whenever the file may have changed from now
  // on. Several changes in a row may call it several times.
  Win32SettingsFileWatch(const std::filesystem::path& file, std::function<void()> changed);
  ~Win32SettingsFileWatch();
  Win32SettingsFileWatch(const Win32SettingsFileWatch&) = delete;
  Win32SettingsFileWatch& operator=(const Win32SettingsFileWatch&) = delete;

  // What the message loop waits for beside its messages: once one is set, take_changes. They
  // stay the same handles while this lives.
  const std::array<HANDLE, 2>& events() const { return events_; }
  void take_changes();
  // Whether the file's folder is watched now (it may be gone, or not be listable).
  bool watching() const { return folder_.watching(); }

 private:
  // One folder's overlapped change requests.
  class FolderChanges {
   public:
    explicit FolderChanges(DWORD filter);
    ~FolderChanges();
    FolderChanges(const FolderChanges&) = delete;
    FolderChanges& operator=(const FolderChanges&) = delete;

    HANDLE event() const { return pending_.hEvent; }
    bool watching() const { return folder_ != INVALID_HANDLE_VALUE; }
    // Watches folder from now on, in place of what was watched; false when it cannot be.
    bool open(const std::filesystem::path& folder);
    void close();
    enum class Came { nothing, name, other, lost };
    // What the request that has come says of name (a file or folder in the watched folder), and
    // the next request asked for. lost: the folder can no longer be watched.
    Came take(const std::wstring& name);

   private:
    bool ask();

    DWORD filter_;
    HANDLE folder_ = INVALID_HANDLE_VALUE;
    OVERLAPPED pending_{};
    alignas(DWORD) std::byte records_[16384];
  };

  std::filesystem::path folder_path_;
  std::wstring file_name_;
  std::wstring folder_name_;
  std::function<void()> changed_;
  // Renames and new files show as file names; a write in place as the last write time or size.
  FolderChanges folder_{FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                        FILE_NOTIFY_CHANGE_SIZE};
  FolderChanges parent_{FILE_NOTIFY_CHANGE_DIR_NAME};
  std::array<HANDLE, 2> events_{};
};

}  // namespace zorvek
