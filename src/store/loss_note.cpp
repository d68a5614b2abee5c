#include "store/loss_note.h"

#include <algorithm>

#include "store/note_file.h"
#include "store/settings_location.h"
#include "text/cp932.h"

namespace zorvek {

namespace {

// The room is blanks: a note never written, or from a run that ended well, says nothing.
constexpr char kBlank = ' ';

}  // namespace

LossNote::LossNote(const std::filesystem::path& path) {
  if (!make_private_folder(path.parent_path()).empty()) return;
  file_ = note_file::open(path);
  if (file_ == note_file::kNone) return;
  const std::string text = note_file::read_start(file_, kRoom);
  const auto end = text.find_last_not_of(kBlank);
  earlier_ = end == std::string::npos ? std::string() : text.substr(0, end + 1);
  // Room for a note of this run, the earlier one kept in it until it has been told.
  std::string room = earlier_;
  room.resize(kRoom, kBlank);
  if (!note_file::write_start(file_, room)) {
    note_file::close(file_);
    file_ = note_file::kNone;
  }
}

LossNote::~LossNote() {
  if (file_ != note_file::kNone) note_file::close(file_);
}

bool LossNote::write(const std::string& text) noexcept {
  if (file_ == note_file::kNone) return false;
  try {
    std::string bytes(cp932::cut(text, kRoom));
    // A note shorter than the one before it leaves no tail of it.
    bytes.resize(kRoom, kBlank);
    return note_file::write_start(file_, bytes);
  } catch (...) {
    return false;
  }
}

void LossNote::told() {
  if (file_ == note_file::kNone || earlier_.empty()) return;
  // Should the blanks not be written, the user is told once more at the next start.
  static_cast<void>(note_file::write_start(file_, std::string(kRoom, kBlank)));
}

std::filesystem::path loss_note_path(const std::filesystem::path& joutai_ini) {
  return state_folder() / ("joutai_lost-" + settings_key(joutai_ini) + ".txt");
}

}  // namespace zorvek
