// Watches joutai.INI on disk for the running program: a change written in place, and a
// replacement by rename (as editors, copying tools and our own saves do), which a watch on the
// file alone would lose track of. The folder is watched and only changes under the file's name
// count, so that the log or another file written beside it tells nothing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>

namespace zorvek {

class Win32SettingsFileWatch {
 public:
  // Posts message to window, from another thread, whenever the file may have changed from now on:
  // it arrives through the message loop like any other. Several changes in a row post several
  // messages.
  Win32SettingsFileWatch(const std::filesystem::path& file, HWND window, UINT message);
  // Stops watching before it returns: nothing is posted afterwards.
  ~Win32SettingsFileWatch();
  Win32SettingsFileWatch(const Win32SettingsFileWatch&) = delete;
  Win32SettingsFileWatch& operator=(const Win32SettingsFileWatch&) = delete;

  // False when the folder cannot be watched (it is gone, or may not be listed).
  bool watching() const { return folder_ != INVALID_HANDLE_VALUE; }

 private:
  // Asks for the next changes; false when the folder can no longer be watched.
  bool ask();
  void watch();

  std::wstring name_;
  HWND window_;
  UINT message_;
  HANDLE folder_ = INVALID_HANDLE_VALUE;
  HANDLE stop_ = nullptr;
  OVERLAPPED pending_{};
  alignas(DWORD) std::byte records_[16384];
  std::thread thread_;
};

}  // namespace zorvek
