#include "switch/append_file.h"

#include <windows.h>

namespace zorvek::append_file {

Handle open(const std::filesystem::path& path) {
  // Append access only: the system puts each write at the end of the file as it is then.
  // Shared for reading, writing and deleting: other copies append too, and readers never block.
  const HANDLE h =
      CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kNone;
  // A link at that name is opened as itself and refused, never followed.
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    CloseHandle(h);
    return kNone;
  }
  return reinterpret_cast<Handle>(h);
}

bool append(Handle file, std::string_view bytes) {
  DWORD written = 0;
  return bytes.size() <= MAXDWORD &&
         WriteFile(reinterpret_cast<HANDLE>(file), bytes.data(), static_cast<DWORD>(bytes.size()),
                   &written, nullptr) &&
         written == bytes.size();
}

void close(Handle file) {
  CloseHandle(reinterpret_cast<HANDLE>(file));
}

}  // namespace zorvek::append_file
