// Replacing a settings file on Windows: a temporary file beside it, flushed, given the old file's
// security and attributes, then renamed over it with MoveFileExW and write-through. Writers lock
// "<file>.lock" with LockFileEx.
#include "store/durable_replace.h"

#include <windows.h>

// After windows.h, which it needs.
#include <aclapi.h>

#include <array>

#include "platform/win32/handle.h"
#include "platform/win32/sharing_retry.h"
#include "store/replace_leftovers.h"

namespace zorvek {

namespace {

namespace fs = std::filesystem;

// How long a replacement waits for a file another program holds open (an editor, a scanner, a
// backup) before it is reported.
constexpr DWORD kHeldBudgetMs = 2000;

bool write_all(HANDLE file, const std::vector<std::string_view>& runs) {
  for (std::string_view run : runs) {
    while (!run.empty()) {
      const DWORD want = run.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(run.size());
      DWORD written = 0;
      if (!WriteFile(file, run.data(), want, &written, nullptr) || written == 0) return false;
      run.remove_prefix(written);
    }
  }
  return true;
}

win32::Handle create_temp(const fs::path& file, fs::path& temp) {
  for (int n = 0; n < 100; ++n) {
    temp = temp_name(file, GetCurrentProcessId(), n);
    win32::Handle h(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return win32::Handle();
}

// Gives temp the security the old file has, so that the file keeps it once replaced.
void carry_security(const fs::path& file, const fs::path& temp) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  // Inherited entries come from the folder again; only the old file's own are set.
  const SECURITY_INFORMATION what =
      DACL_SECURITY_INFORMATION |
      ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                          : UNPROTECTED_DACL_SECURITY_INFORMATION);
  SetNamedSecurityInfoW(const_cast<wchar_t*>(temp.c_str()), SE_FILE_OBJECT, what, nullptr, nullptr,
                        dacl, nullptr);
  LocalFree(descriptor);
}

// Puts temp in file's place with one rename: at every moment the name holds the old file or the
// new one, whatever stops the writer. (ReplaceFileW moves the old file aside first: a writer
// ended between its steps, or a step that fails, leaves no file at the name.) keep: the
// attributes of the old file, given to the new one with its security.
DWORD put_in_place(const fs::path& temp, const fs::path& file,
                   const std::optional<FileOwnership>& keep) {
  if (keep) {
    // Whether another program holds the file so that it may not be replaced.
    const win32::Handle probe(CreateFileW(file.c_str(), DELETE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe &&
        (GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION)) {
      return GetLastError();
    }
    carry_security(file, temp);
    SetFileAttributesW(temp.c_str(),
                       keep->mode & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  }
  if (MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return ERROR_SUCCESS;
  }
  return GetLastError();
}

}  // namespace

ReplaceTarget resolve_replace_target(const fs::path& path) {
  ReplaceTarget target;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    target.kind = ReplaceTarget::Kind::kFile;
    target.file = path;
    return target;
  }
  // A symbolic link: the file it leads to is the one replaced.
  win32::Handle h(CreateFileW(path.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (h) {
    std::wstring final_path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD n = GetFinalPathNameByHandleW(h.get(), final_path.data(),
                                                static_cast<DWORD>(final_path.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      if (n == 0) return target;
      if (n < final_path.size()) {
        final_path.resize(n);
        break;
      }
      final_path.resize(n);
    }
    target.kind = ReplaceTarget::Kind::kFile;
    target.file = final_path;
    return target;
  }
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return target;
  std::error_code failed;
  const fs::path leads_to = fs::read_symlink(path, failed);
  if (failed) return target;
  target.kind = ReplaceTarget::Kind::kDanglingLink;
  target.link_target = (path.parent_path() / leads_to).lexically_normal();
  return target;
}

namespace {

// Whether the file behind h is being deleted: a lock taken on a lock file that a writer removed
// meanwhile guards nothing.
bool delete_pending(HANDLE h) {
  FILE_STANDARD_INFO info{};
  return GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info) &&
         info.DeletePending;
}

}  // namespace

FileLock::FileLock(const fs::path& file) : path_(file) {
  path_ += L".lock";
  win32::Handle h;
  // A lock file being removed cannot be opened until its last holder lets go: wait for that, as
  // for a writer holding the lock itself.
  const DWORD opened =
      win32::retry_while(std::array<DWORD, 1>{ERROR_ACCESS_DENIED}, kHeldBudgetMs, [&]() -> DWORD {
        // A reparse point planted at the lock's name is opened itself, never followed.
        h.reset(CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr));
        if (!h) return GetLastError();
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(h.get(), &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) !=
                0) {
          h.reset();
          return ERROR_INVALID_HANDLE;
        }
        OVERLAPPED whole{};
        if (!LockFileEx(h.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
          h.reset();
          return ERROR_LOCK_FAILED;
        }
        if (delete_pending(h.get())) {
          h.reset();
          return ERROR_ACCESS_DENIED;
        }
        return ERROR_SUCCESS;
      });
  if (opened == ERROR_SUCCESS) handle_ = reinterpret_cast<std::intptr_t>(h.release());
}

FileLock::~FileLock() {
  // Closing the handle releases the lock.
  if (handle_ != kNone) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

void FileLock::remove() {
  // The name goes once the last handle on it is closed; writers waiting meanwhile see it pending
  // and open a new one.
  if (handle_ != kNone) DeleteFileW(path_.c_str());
}

bool remove_file(const fs::path& file) {
  remove_leftovers(file);
  const DWORD error = win32::retry_while(win32::kHeldByOthers, kHeldBudgetMs, [&]() -> DWORD {
    return DeleteFileW(file.c_str()) ? ERROR_SUCCESS : GetLastError();
  });
  return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

ReplaceResult replace_file(const fs::path& file, const std::vector<std::string_view>& bytes,
                           const std::optional<FileOwnership>& keep, NewFile /*new_file*/) {
  remove_leftovers(file);
  fs::path temp;
  win32::Handle out = create_temp(file, temp);
  if (!out) return ReplaceResult::kFailed;
  bool ok = write_all(out.get(), bytes) && FlushFileBuffers(out.get());
  out.reset();
  ok = ok && win32::retry_while(win32::kHeldByOthersOnReplace, kHeldBudgetMs,
                                [&] { return put_in_place(temp, file, keep); }) == ERROR_SUCCESS;
  if (!ok) {
    DeleteFileW(temp.c_str());
    return ReplaceResult::kFailed;
  }
  return ReplaceResult::kReplaced;
}

}  // namespace zorvek
