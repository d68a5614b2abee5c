// A record that unsaved edits were lost at an end from outside, for the next start to tell. The
// end may come with the disk full, so the room for it is taken at start, while there is some, and
// the file is kept open: writing it then needs no new space and no new descriptor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zorvek {

class LossNote {
 public:
  // The longest text the note holds (CP932 bytes); a longer one is cut.
  static constexpr std::size_t kRoom = 2048;

  // Reads what an earlier run recorded at path, then takes the room for this run's, making the
  // file (and its folder, private to the user) when missing; what was recorded stays until
  // told(). Without a usable file, nothing can be recorded: write() then does nothing.
  explicit LossNote(const std::filesystem::path& path);
  ~LossNote();
  LossNote(const LossNote&) = delete;
  LossNote& operator=(const LossNote&) = delete;

  // What an earlier run recorded; empty when nothing was lost.
  const std::string& earlier() const { return earlier_; }
  // Records text (CP932) for the next start, durably. False when it could not be.
  bool write(const std::string& text) noexcept;
  // The user has seen what an earlier run recorded: the next start says nothing of it. Until
  // then every start tells it, also after a start that ended before its user could read it.
  void told();

 private:
  std::string earlier_;
  // A note_file::Handle.
  std::intptr_t file_ = -1;
};

// The note for the settings file joutai_ini, in the program's state folder.
std::filesystem::path loss_note_path(const std::filesystem::path& joutai_ini);

}  // namespace zorvek
