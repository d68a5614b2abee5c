/*
 * Turns the raw CP932 bytes of joutai.INI into lines, section names, keys and values, and turns
 * names and values back into text that reads back the same. LineReader splits the text, then
 * header_name and key_line read each line. name_key, compared_name and same_name decide which
 * names match, while stored_value and parse_integer serve writes and numeric reads. No function
 * keeps state between calls, and the views returned point into the caller's strings, which must
 * outlive them.
 */
#include "store/ini_syntax.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdint>

#include "text/cp932.h"

namespace zorvek::ini {

// Only space and tab count as blanks; any other byte, including either byte of a full-width space,
// is kept by trim.
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool is_blank_line(std::string_view line) {
  return trim(line).empty();
}

std::string without_line_breaks(std::string_view s) {
  std::string out(s);
  // The early return skips the replacing scan in the usual case; each break byte becomes one
  // blank, so the length never changes.
  if (s.find_first_of("\r\n") == std::string_view::npos) return out;
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

std::string name_key(std::string_view name) {
  // Line breaks turn into blanks before trimming, so "Kill1\r\n" and "Kill1" both give the key
  // "kill1".
  if (name.find_first_of("\r\n") != std::string_view::npos) {
    return cp932::fold_ascii_case(trim(without_line_breaks(name)));
  }
  return cp932::fold_ascii_case(trim(name));
}

std::string_view compared_name(std::string_view name, std::string& scratch) {
  // Plain means no blank at either end, no A-Z byte and no CR or LF, so name_key would give it
  // back unchanged; a second byte of a double-byte character that falls in A-Z only costs the
  // copy.
  const bool plain = (name.empty() || (!is_blank(name.front()) && !is_blank(name.back()))) &&
                     std::none_of(name.begin(), name.end(), [](char c) {
                       return (c >= 'A' && c <= 'Z') || c == '\r' || c == '\n';
                     });
  if (plain) return name;
  scratch = name_key(name);
  return scratch;
}

bool same_name(std::string_view stored, std::string_view wanted) {
  // Folding keeps every length, so names of different sizes never match; the byte-equal test
  // settles the common case before any walk over characters.
  if (stored.size() != wanted.size()) return false;
  if (stored == wanted) return true;
  for (std::size_t i = 0; i < stored.size();) {
    const std::size_t n = cp932::char_length(stored, i);
    const auto c = static_cast<unsigned char>(stored[i]);
    // Only a single-byte character is lowered: stored "Kill1" matches wanted "kill1", while both
    // bytes of a double-byte character must be equal as they stand.
    if (n == 1) {
      const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : stored[i];
      if (lower != wanted[i]) return false;
    } else if (stored.compare(i, 2, wanted, i, 2) != 0) {
      return false;
    }
    i += n;
  }
  return true;
}

std::optional<std::string_view> header_name(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && is_blank(line[start])) ++start;
  if (start == line.size() || line[start] != '[') return std::nullopt;
  const std::string_view rest = line.substr(start);
  // "]" is looked for on character boundaries, as it can be the second byte of a double-byte
  // character.
  std::size_t close = std::string_view::npos;
  // The loop keeps the last "]" it meets, so "[a]b]" names the section "a]b", and "[abc" with none
  // opens no section.
  for (std::size_t i = 1; i < rest.size(); i += cp932::char_length(rest, i)) {
    if (rest[i] == ']') close = i;
  }
  if (close == std::string_view::npos) return std::nullopt;
  return trim(rest.substr(1, close - 1));
}

namespace {

bool is_quote(char c) {
  return c == '"' || c == '\'';
}

// The value with one pair of enclosing quotes removed, as the reader does.
std::string_view unquoted(std::string_view value) {
  // Both ends must be the same quote byte: "'abc'" gives abc, while "'abc"" and a lone quote are
  // kept whole.
  if (value.size() >= 2 && is_quote(value.front()) && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

std::optional<KeyLine> key_line(std::string_view line) {
  // ";", "[" and "=" are never second bytes of a double-byte character, so plain byte tests
  // are safe.
  const std::string_view t = trim(line);
  // Blanks are trimmed first, so an indented ";" or "[" still marks a comment or a header.
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  // Keys are short: a plain loop meets "=" sooner than a call to memchr would.
  std::size_t eq = 0;
  while (eq < t.size() && t[eq] != '=') ++eq;
  if (eq == t.size()) return std::nullopt;
  // The key ends at the first "=", so "a=b=c" gives key "a" and value "b=c", and "x = 'y' " gives
  // value y.
  return KeyLine{trim(t.substr(0, eq)), unquoted(trim(t.substr(eq + 1)))};
}

std::string stored_value(std::string_view value) {
  // Blanks and quotes are single bytes that no double-byte character ends in, so testing the
  // last byte is safe.
  if (trim(value).size() == value.size() && unquoted(value).size() == value.size()) {
    return std::string(value);
  }
  std::string out;
  out.reserve(value.size() + 2);
  out.append(1, '"').append(value).append(1, '"');
  return out;
}

namespace {

// The first CR or LF in s at or after from, or s.size().
std::size_t find_line_break(std::string_view s, std::size_t from) {
  const char* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = from;
#if defined(__SSE2__)
  // Lines are short: testing sixteen bytes at a time for either byte beats two calls to memchr
  // per line.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  // Each block compares all sixteen bytes with CR and with LF; the lowest set bit of the mask is
  // the first break, and the byte loop below covers the last fewer than sixteen bytes.
  for (; i + 16 <= n; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
    if (hits != 0) return i + static_cast<std::size_t>(__builtin_ctz(hits));
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == '\r' || p[i] == '\n') return i;
  }
  return n;
}

}  // namespace

bool LineReader::next(std::string_view& text, std::string_view& eol) {
  // An empty text gives no line, and a text ending in a break gives no empty line after it.
  if (pos_ >= s_.size()) return false;
  const std::size_t end = find_line_break(s_, pos_);
  std::size_t eol_length = 0;
  if (end < s_.size()) {
    // Only a CR directly followed by LF is one two-byte ending: "a\r\nb\rc" gives "a", "b" and "c"
    // with endings CR LF, CR and none.
    eol_length = s_[end] == '\r' && end + 1 < s_.size() && s_[end + 1] == '\n' ? 2 : 1;
  }
  text = s_.substr(pos_, end - pos_);
  eol = s_.substr(end, eol_length);
  pos_ = end + eol_length;
  return true;
}

std::optional<int> parse_integer(std::string_view s) {
  // The hex form takes no sign and needs at least one digit: "0x" alone falls to the decimal path
  // and fails there, and so does "-0x1".
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    std::uint64_t v = 0;
    for (const char c : s.substr(2)) {
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return std::nullopt;
      }
      v = v * 16 + static_cast<std::uint64_t>(digit);
      // The test after each digit keeps v within 32 bits, so "0x1FFFFFFFF" fails instead of
      // wrapping, while leading zeros are accepted.
      if (v > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
  }
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  std::int64_t v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Allowing INT_MAX + 1 lets "-2147483648" through; the same magnitude without a sign, or with
    // "+", is refused below.
    if (v > std::int64_t{INT_MAX} + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > INT_MAX || v < INT_MIN) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace zorvek::ini
