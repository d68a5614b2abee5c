// Replacing a file so that a crash, a power cut or a second writer never leaves it damaged: a
// temporary file beside it is written, flushed to the disk and renamed over it, under an
// advisory lock that every writer of that file takes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "store/file_reading.h"

namespace zorvek {

// The file that writing to path really replaces.
struct ReplaceTarget {
  enum class Kind {
    kFile,          // file: path itself, or the file its symbolic links lead to
    kDanglingLink,  // path is a symbolic link to nothing; link_target is where it leads
    kFailed,        // the links cannot be followed (a loop, a folder that may not be entered)
  };
  Kind kind = Kind::kFailed;
  std::filesystem::path file;
  std::filesystem::path link_target;
};
ReplaceTarget resolve_replace_target(const std::filesystem::path& path);

// An exclusive advisory lock on "<file>.lock", held for the life of the object. The lock file
// stays while file does; it is removed only through remove(), holding the lock, and a writer that
// finds it removed once locked locks the new one. A symbolic link planted at its name is not
// followed: the lock then fails.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // False when the lock file cannot be made or locked.
  bool held() const { return handle_ != kNone; }
  // Removes the lock file, for a file that is gone itself; the lock is held until destruction.
  // A writer waiting for it then locks a new one.
  void remove();

 private:
  std::filesystem::path path_;
  // A file descriptor on POSIX, a HANDLE on Windows.
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
};

// Who may read a file replace_file makes anew: whom the usual permissions let, or its owner only
// (for a file holding the user's work that its folder may not keep private). On Windows the
// folder's inherited permissions decide either way.
enum class NewFile { usual, owner_only };

enum class ReplaceResult {
  kReplaced,
  // The new file is in place, but its folder could not be flushed: a power cut in the next
  // moments may bring back the old file, whole.
  kReplacedNotFlushed,
  kFailed,  // the file is as it was
};

// Replaces file with the bytes, given as pieces in order. To be called holding its FileLock:
// temporary files left beside it by a writer killed earlier are removed first. keep: the
// permissions and owner to give the new file (the owner only where the process may); without
// it, a new file gets the permissions new_file says.
ReplaceResult replace_file(const std::filesystem::path& file,
                           const std::vector<std::string_view>& bytes,
                           const std::optional<FileOwnership>& keep,
                           NewFile new_file = NewFile::usual);

// Removes file, and temporary files left beside it, holding its FileLock. False when it is there
// still.
bool remove_file(const std::filesystem::path& file);

}  // namespace zorvek
