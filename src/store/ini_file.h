// joutai.INI on disk, read and written by the rules of the Windows private-profile functions (see
// IniDocument); a missing file reads as empty. Unlike those functions, every write replaces the
// file durably and holds an advisory lock for its read-modify-write, so a crash or a second
// running copy loses nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/durable_replace.h"
#include "store/ini_document.h"

namespace zorvek {

class IniFile {
 public:
  // path: the file in the system's encoding. It may be a symbolic link: the file it leads to is
  // the one read and replaced, and the link stays. The text of a write error names the path.
  // new_file: who may read the file when a write makes it anew.
  explicit IniFile(std::filesystem::path path, NewFile new_file = NewFile::usual);

  const std::filesystem::path& path() const { return path_; }

  // The file's content at this moment; empty when the file is missing or unreadable.
  IniDocument read() const;

  std::vector<std::string> read_sections() const;
  std::string read_string(std::string_view section, std::string_view key,
                          std::string_view default_value) const;
  // Decimal, or hexadecimal after "0x"/"0X"; the default when missing or not a number.
  int read_integer(std::string_view section, std::string_view key, int default_value) const;
  bool read_bool(std::string_view section, std::string_view key, bool default_value) const;

  // Each write is one atomic replacement of the file. They throw StoreError with
  // "<path> に書き込めません" when the file cannot be written, and with
  // "<path> に書き込めません（リンク先の <target> がありません）" when path is a symbolic link
  // to nothing, which is left as it is.
  void write_string(std::string_view section, std::string_view key, std::string_view value);
  void write_integer(std::string_view section, std::string_view key, int value);
  void write_bool(std::string_view section, std::string_view key, bool value);
  void erase_section(std::string_view section);
  // A failure is ignored: the key simply stays.
  void delete_key(std::string_view section, std::string_view key) noexcept;

  // Several changes as one: under the lock the file is read, change edits the document, and the
  // result replaces the file. When change throws, the file is left as it was and the exception
  // goes on. Nothing is written when change leaves the document as it was.
  void update(const std::function<void(IniDocument&)>& change);
  // The same for a file that is only there while it holds something: left without a section,
  // it is removed, with its lock file.
  void update_or_remove(const std::function<void(IniDocument&)>& change);

 private:
  void change_file(const std::function<void(IniDocument&)>& change, bool remove_when_empty);

  std::filesystem::path path_;
  NewFile new_file_;
};

}  // namespace zorvek
