// Reading a settings file on Windows: wide paths, binary, sharing delete so that another copy's
// replacement never meets our reader.
#include "store/file_reading.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/handle.h"
#include "platform/win32/sharing_retry.h"

namespace zorvek {

FileContent read_whole_file(const std::filesystem::path& path) {
  FileContent out;
  win32::Handle file;
  // A file another program holds without sharing may be free a moment later (a scanner, a
  // backup); a reader waits only a little, since settings are read key by key.
  const DWORD error = win32::retry_while(win32::kHeldByOthers, 100, [&] {
    file.reset(CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return GetLastError();
    // A program that locked the file for itself is writing it: what we would read may be half
    // of it. Asked outright, since not every system refuses the reads themselves.
    OVERLAPPED whole{};
    if (!LockFileEx(file.get(), LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
      const DWORD locked = GetLastError();
      // A folder or a device takes no lock; the checks below deal with them.
      if (locked == ERROR_LOCK_VIOLATION || locked == ERROR_IO_PENDING) {
        file.reset();
        return static_cast<DWORD>(ERROR_LOCK_VIOLATION);
      }
      return static_cast<DWORD>(ERROR_SUCCESS);
    }
    whole = OVERLAPPED{};
    UnlockFileEx(file.get(), 0, MAXDWORD, MAXDWORD, &whole);
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
  if (!file) {
    out.status = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                     ? FileContent::Status::kMissing
                     : FileContent::Status::kFailed;
    return out;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return out;
  }
  const unsigned long long size =
      (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // One byte more than its size, to meet the end of the file without another call; more when
  // it grows meanwhile.
  std::size_t capacity = static_cast<std::size_t>(size) + 1;
  out.bytes = std::make_unique_for_overwrite<char[]>(capacity);
  for (;;) {
    if (out.size == capacity) {
      auto bigger = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::memcpy(bigger.get(), out.bytes.get(), out.size);
      out.bytes = std::move(bigger);
      capacity *= 2;
    }
    const std::size_t room = capacity - out.size;
    const DWORD want = room > (1u << 30) ? (1u << 30) : static_cast<DWORD>(room);
    DWORD got = 0;
    if (!ReadFile(file.get(), out.bytes.get() + out.size, want, &got, nullptr)) {
      out.bytes.reset();
      out.size = 0;
      return out;
    }
    if (got == 0) break;
    out.size += got;
  }
  out.status = FileContent::Status::kRead;
  out.ownership = FileOwnership{info.dwFileAttributes, 0, 0};
  return out;
}

bool may_replace(const std::filesystem::path& file, const FileOwnership& ownership) {
  if ((ownership.mode & FILE_ATTRIBUTE_READONLY) != 0) return false;
  // Whether the file's security lets this user write it; a file held by another program is
  // not refused here: its replacement waits for it.
  win32::Handle probe(CreateFileW(file.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return probe || GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace zorvek
