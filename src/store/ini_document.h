// The content of joutai.INI, edited by the rules of the Windows private-profile functions:
// section and key names match without regard to Latin letter case, a new section goes to the end
// of the file, a new key to the end of its section, and an existing key is replaced where it
// stands. All texts are CP932 bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek {

// The document is kept line by line: serialize() gives back every line that no change touched
// byte for byte.
class IniDocument {
 public:
  IniDocument();
  ~IniDocument();
  IniDocument(IniDocument&&) noexcept;
  IniDocument& operator=(IniDocument&&) noexcept;

  // Never fails: whatever does not make sense as a section or key line is kept as it is.
  static IniDocument parse(std::string_view bytes);
  // The same, keeping the size bytes at bytes instead of a copy of them.
  static IniDocument adopt(std::unique_ptr<char[]> bytes, std::size_t size);
  std::string serialize() const;
  // The bytes serialize() gives, as pieces in order, valid until the document changes.
  std::vector<std::string_view> byte_runs() const;
  // Whether serialize() would give the bytes parsed, byte for byte.
  bool unchanged() const;

  // Every section name in file order, duplicates included.
  std::vector<std::string> section_names() const;
  // The value of key in the first section named section, as the private-profile functions give
  // it (white space around it dropped, one pair of enclosing quotes removed); nothing when the
  // section or the key is missing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // Replaces the key's value where it stands, else appends the key to the end of the section,
  // creating the section at the end of the document when it is missing. A value that reading
  // would trim or unquote is written in one more pair of quotes, so that value() gives it back.
  void set_value(std::string_view section, std::string_view key, std::string_view value);
  // Creates the section, without keys, at the end of the document when it is missing.
  void add_section(std::string_view section);
  // Removes the key; false when it was not there.
  bool delete_key(std::string_view section, std::string_view key);
  // Removes the first section of that name with all its lines; false when it was not there.
  bool erase_section(std::string_view section);
  // Gives the first section of that name the name name (another spelling, or another name),
  // keeping its place and its lines; false when it was not there or no header line can hold name.
  bool rename_section(std::string_view section, std::string_view name);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zorvek
