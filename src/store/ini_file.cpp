#include "store/ini_file.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/codec.h"
#include "store/durable_replace.h"
#include "store/file_reading.h"
#include "store/ini_syntax.h"
#include "store/store_error.h"

namespace zorvek {

namespace {

[[noreturn]] void throw_write_error(const std::filesystem::path& path) {
  throw StoreError(path_to_cp932(path) + codec::to_cp932(" に書き込めません"));
}

// The file that update replaces, locked; throws the write error when there is none.
std::filesystem::path locked_target(const std::filesystem::path& path,
                                    std::optional<FileLock>& lock) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const ReplaceTarget target = resolve_replace_target(path);
    if (target.kind == ReplaceTarget::Kind::kDanglingLink) {
      // Writing through it would put a file where the user expects another one, or replace the
      // link with a file of its own: the user is told where it leads instead.
      throw StoreError(path_to_cp932(path) + codec::to_cp932(" に書き込めません（リンク先の ") +
                       path_to_cp932(target.link_target) + codec::to_cp932(" がありません）"));
    }
    if (target.kind != ReplaceTarget::Kind::kFile) throw_write_error(path);
    lock.emplace(target.file);
    if (!lock->held()) throw_write_error(path);
    // The link may have been turned elsewhere while the lock was awaited.
    if (resolve_replace_target(path).file == target.file) return target.file;
    lock.reset();
  }
  throw_write_error(path);
}

}  // namespace

IniFile::IniFile(std::filesystem::path path, NewFile new_file)
    : path_(std::move(path)), new_file_(new_file) {}

IniDocument IniFile::read() const {
  FileContent content = read_whole_file(path_);
  if (content.status != FileContent::Status::kRead) return IniDocument();
  return IniDocument::adopt(std::move(content.bytes), content.size);
}

std::vector<std::string> IniFile::read_sections() const {
  return read().section_names();
}

std::string IniFile::read_string(std::string_view section, std::string_view key,
                                 std::string_view default_value) const {
  if (auto v = read().value(section, key)) return std::move(*v);
  return std::string(default_value);
}

int IniFile::read_integer(std::string_view section, std::string_view key, int default_value) const {
  const auto v = read().value(section, key);
  if (!v) return default_value;
  return ini::parse_integer(*v).value_or(default_value);
}

bool IniFile::read_bool(std::string_view section, std::string_view key, bool default_value) const {
  return read_integer(section, key, default_value ? 1 : 0) != 0;
}

void IniFile::write_string(std::string_view section, std::string_view key, std::string_view value) {
  update([&](IniDocument& doc) { doc.set_value(section, key, value); });
}

void IniFile::write_integer(std::string_view section, std::string_view key, int value) {
  write_string(section, key, std::to_string(value));
}

void IniFile::write_bool(std::string_view section, std::string_view key, bool value) {
  write_string(section, key, value ? "1" : "0");
}

void IniFile::erase_section(std::string_view section) {
  update([&](IniDocument& doc) { doc.erase_section(section); });
}

void IniFile::delete_key(std::string_view section, std::string_view key) noexcept {
  try {
    update([&](IniDocument& doc) { doc.delete_key(section, key); });
  } catch (...) {
    // The key stays; nobody is told.
  }
}

void IniFile::update(const std::function<void(IniDocument&)>& change) {
  change_file(change, false);
}

void IniFile::update_or_remove(const std::function<void(IniDocument&)>& change) {
  change_file(change, true);
}

void IniFile::change_file(const std::function<void(IniDocument&)>& change, bool remove_when_empty) {
  const std::filesystem::path& path = path_;
  std::optional<FileLock> lock;
  const std::filesystem::path file = locked_target(path, lock);

  FileContent content = read_whole_file(file);
  // A file that is there but cannot be read must not be replaced by what little we know of it.
  if (content.status == FileContent::Status::kFailed) throw_write_error(path);
  std::optional<FileOwnership> keep;
  if (content.status == FileContent::Status::kRead) {
    // A file the user may not write is refused, though renaming over it would work; and one the
    // user made read-only is refused even when running as root.
    if (!may_replace(file, content.ownership)) throw_write_error(path);
    keep = content.ownership;
  }

  IniDocument doc = IniDocument::adopt(std::move(content.bytes), content.size);
  change(doc);
  if (doc.unchanged()) return;
  if (remove_when_empty && doc.section_names().empty()) {
    if (!remove_file(file)) throw_write_error(path);
    lock->remove();
    return;
  }
  // A folder that cannot be flushed after the rename is no write error: the new file is in
  // place, whole, and every reader sees it; a power cut could at worst bring back the old file,
  // whole as well. Reporting it as failed would ask the user to save what is saved.
  if (replace_file(file, doc.byte_runs(), keep, new_file_) == ReplaceResult::kFailed) {
    throw_write_error(path);
  }
}

}  // namespace zorvek
