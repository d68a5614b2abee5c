// How one line of joutai.INI is read and how a name or value is written into one, by the rules of
// the Windows private-profile functions. All texts are CP932 bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorvek::ini {

inline constexpr std::string_view kCrLf = "\r\n";

bool is_blank(char c);
std::string_view trim(std::string_view s);
bool is_blank_line(std::string_view line);

// A line break cannot be part of a name or value: it would split the line. Such bytes are
// stored as blanks, and names are looked up the same way, so what is written is found again.
std::string without_line_breaks(std::string_view s);

// The form in which section and key names are compared: blanks around them dropped, and only
// single-byte A-Z case folded.
std::string name_key(std::string_view name);
// name_key without a copy for the usual names ("kill12"), which are in that form already;
// scratch holds the folded copy otherwise.
std::string_view compared_name(std::string_view name, std::string& scratch);
// Whether a name as the file holds it (blanks already dropped) is the compared name wanted, as
// name_key gives it, without building the folded copy.
bool same_name(std::string_view stored, std::string_view wanted);

// The name of the section a line opens: the text between its first non-blank character "[" and
// the last "]" on the line; nothing when the line opens no section.
std::optional<std::string_view> header_name(std::string_view line);

struct KeyLine {
  std::string_view key;
  std::string_view value;  // as read: blanks around it and one pair of enclosing quotes dropped
};
// The key and value of a "key=value" line; nothing for a comment line (";"), a line starting
// with "[" or a line without "=".
std::optional<KeyLine> key_line(std::string_view line);

// The text to put after "=" so that key_line gives value back byte for byte: the value itself,
// or, when the reader would drop blanks around it or a pair of quotes enclosing it, the value
// in one more pair of double quotes. value holds no line break.
std::string stored_value(std::string_view value);

// A decimal integer with an optional sign, or hexadecimal after "0x"/"0X" as a 32-bit pattern
// (so 0xFFFFFFFF is -1); nothing when s is not one.
std::optional<int> parse_integer(std::string_view s);

// Splits text into lines ending in CR LF, LF or a lone CR; the last line may have no ending.
class LineReader {
 public:
  explicit LineReader(std::string_view s) : s_(s) {}

  // text without its ending, eol the ending itself ("" for a last line without one).
  bool next(std::string_view& text, std::string_view& eol);

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace zorvek::ini
