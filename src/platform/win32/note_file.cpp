#include "store/note_file.h"

#include <windows.h>

#include "platform/win32/handle.h"

namespace zorvek::note_file {

Handle open(const std::filesystem::path& path) {
  // A reparse point at the name is opened itself and refused, never followed. The file made
  // inherits the folder's security: the user's local application data, private to the user.
  win32::Handle h(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!h) return kNone;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return kNone;
  }
  return reinterpret_cast<Handle>(h.release());
}

std::string read_start(Handle file, std::size_t size) {
  std::string bytes(size, '\0');
  OVERLAPPED at_start{};
  DWORD n = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(file), bytes.data(), static_cast<DWORD>(bytes.size()), &n,
                &at_start)) {
    n = 0;
  }
  bytes.resize(n);
  return bytes;
}

bool write_start(Handle file, const std::string& bytes) {
  const HANDLE h = reinterpret_cast<HANDLE>(file);
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(done);
    DWORD n = 0;
    if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, &at) ||
        n == 0) {
      return false;
    }
    done += n;
  }
  return FlushFileBuffers(h) != 0;
}

void close(Handle file) {
  CloseHandle(reinterpret_cast<HANDLE>(file));
}

}  // namespace zorvek::note_file
