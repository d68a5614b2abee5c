#include "store/ini_document.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>

#include "store/ini_syntax.h"
#include "store/key_index.h"
#include "text/cp932.h"

namespace zorvek {

using namespace ini;

namespace {

using KeyEntry = KeyLine;

struct Line {
  std::string_view text;  // without its line ending
  std::string_view eol;   // "\r\n", "\n", "\r", or empty for a last line without one
  bool removed = false;
  // Whether it holds a key, with its parts, once its section is indexed.
  bool is_key = false;
  std::string_view key;
  std::string_view value;

  static Line plain(std::string_view text, std::string_view eol) {
    Line line;
    line.text = text;
    line.eol = eol;
    return line;
  }
};

// The document's bytes as a list of pieces of text, joining those that lie next to each other in
// memory: the lines that no change touched stay one run of the original text.
class Pieces {
 public:
  void add(std::string_view piece) {
    if (piece.empty()) return;
    if (!runs_.empty() && runs_.back().data() + runs_.back().size() == piece.data()) {
      runs_.back() = std::string_view(runs_.back().data(), runs_.back().size() + piece.size());
    } else {
      runs_.push_back(piece);
    }
    size_ += piece.size();
  }

  const std::vector<std::string_view>& runs() const { return runs_; }
  std::size_t size() const { return size_; }

  bool operator==(std::string_view bytes) const {
    if (bytes.size() != size_) return false;
    for (const auto run : runs_) {
      if (bytes.substr(0, run.size()) != run) return false;
      bytes.remove_prefix(run.size());
    }
    return true;
  }

 private:
  std::vector<std::string_view> runs_;
  std::size_t size_ = 0;
};

constexpr std::size_t kNone = KeyIndex::kNone;

}  // namespace

// The document is a list of sections, the first being the lines before any section header. A
// section stays one untouched run of the original bytes until it is first looked into: reading
// indexes its keys by their compared form, changing it splits it into lines first. So reading
// one section of a large file, or changing many keys in it, costs little more than reading the
// file.
//
// The lookups build these caches on demand, also from const members: a document must not be
// used from several threads at once.
struct IniDocument::Impl {
  struct Section {
    bool has_header = false;
    std::string_view name;  // as section_names() gives it: into the text or into owned
    std::string_view raw;   // all its bytes, header line included, until it is split
    bool split = false;
    std::vector<Line> lines;  // once split; lines[0] is the header line when there is one
    // The keys, indexed by their compared form. Reading a section that has not been split
    // indexes it without making lines: keys then gives positions in entries, which holds each
    // key line's key and value in order. Once split, keys gives line numbers.
    bool indexed = false;
    bool duplicate_keys = false;
    KeyIndex keys;  // the keys point into the text or into owned
    std::vector<KeyEntry> entries;
    std::size_t last_found = kNone;  // the entry or line a lookup found last

    std::size_t first_body_line() const { return has_header ? 1 : 0; }
  };

  std::unique_ptr<char[]> buffer;  // the text that was parsed
  std::string_view source;
  std::deque<std::string> owned;  // text written since the parse; a deque never moves it
  std::vector<Section> sections;  // sections[0]: the lines before any section
  // The last section found by name: saving a list looks up the same section many times.
  std::string last_name;
  std::size_t last_section = 0;

  std::string_view keep(std::string text) { return owned.emplace_back(std::move(text)); }

  // Section headers are found on demand, in file order, only as far as a lookup needs: a
  // header starts with "[", so only the lines holding one are looked at, and the rest of the
  // text is passed over at the speed of memchr. The last section found so far is open: its
  // raw text runs to the end until the next header is found.
  std::size_t scan_from = 0;  // where the search for the next header goes on
  std::size_t open_start = 0;
  bool scanned = false;  // every header has been found
  std::size_t next_cr = 0;
  std::size_t next_lf = 0;

  void parse() {
    sections.clear();
    sections.emplace_back();
    sections.back().raw = source;
    scanned = source.empty();
  }

  std::size_t find_in_source(char c, std::size_t from) const {
    if (from >= source.size()) return source.size();
    const void* hit = std::memchr(source.data() + from, c, source.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - source.data())
               : source.size();
  }

  // Finds the next header: closes the open section before it and opens a new one. False when
  // there is none left; the open section then runs to the end.
  bool scan_next() {
    while (!scanned) {
      const std::size_t bracket = find_in_source('[', scan_from);
      if (bracket == source.size()) break;
      std::size_t line_start = bracket;
      while (line_start > 0 && is_blank(source[line_start - 1])) --line_start;
      if (next_cr <= bracket) next_cr = find_in_source('\r', bracket);
      if (next_lf <= bracket) next_lf = find_in_source('\n', bracket);
      const std::size_t line_end = std::min(next_cr, next_lf);
      scan_from = line_end;
      const bool at_line_start =
          line_start == 0 || source[line_start - 1] == '\r' || source[line_start - 1] == '\n';
      if (!at_line_start) continue;
      const auto name = header_name(source.substr(line_start, line_end - line_start));
      if (!name) continue;
      sections.back().raw = source.substr(open_start, line_start - open_start);
      Section& s = sections.emplace_back();
      s.has_header = true;
      s.name = *name;
      s.raw = source.substr(line_start);
      open_start = line_start;
      return true;
    }
    scanned = true;
    return false;
  }

  void scan_all() {
    while (scan_next()) {
    }
  }

  Section* find_section(std::string_view name) {
    if (last_section != 0 && name == last_name) return &sections[last_section];
    const std::string wanted = name_key(name);
    std::size_t found = 0;
    for (std::size_t i = 1; i < sections.size() && found == 0; ++i) {
      if (same_name(sections[i].name, wanted)) found = i;
    }
    while (found == 0 && scan_next()) {
      if (same_name(sections.back().name, wanted)) found = sections.size() - 1;
    }
    if (found == 0) return nullptr;
    // Its end is where the next header starts.
    if (found == sections.size() - 1) scan_next();
    last_name.assign(name);
    last_section = found;
    return &sections[found];
  }

  static void split(Section& s) {
    if (s.split) return;
    // What reading indexed refers to entries, not lines.
    s.indexed = false;
    s.entries = {};
    s.last_found = kNone;
    s.lines.reserve(s.raw.size() / 48 + 2);
    LineReader reader(s.raw);
    std::string_view text;
    std::string_view eol;
    while (reader.next(text, eol)) s.lines.push_back(Line::plain(text, eol));
    s.split = true;
    s.raw = {};
  }

  // A key as the index holds it: the key itself when folding would not change it.
  std::string_view folded(std::string_view key) {
    const bool upper =
        std::any_of(key.begin(), key.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    return upper ? keep(cp932::fold_ascii_case(key)) : key;
  }

  // Indexes the lines of s, splitting it first: the form for changing it.
  void index_lines(Section& s) {
    split(s);
    if (s.indexed) return;
    s.keys.clear(s.lines.size());
    s.duplicate_keys = false;
    for (std::size_t i = s.first_body_line(); i < s.lines.size(); ++i) {
      if (s.lines[i].removed) continue;
      if (const auto kl = key_line(s.lines[i].text)) {
        s.lines[i].is_key = true;
        s.lines[i].key = kl->key;
        s.lines[i].value = kl->value;
        if (!s.keys.insert(folded(kl->key), i)) s.duplicate_keys = true;
      }
    }
    s.indexed = true;
  }

  // Indexes the key lines of s as they stand in its text, when it has not been split.
  void index_entries(Section& s) {
    if (s.indexed) return;
    s.keys.clear(s.raw.size() / 64 + 2);
    s.entries.reserve(s.raw.size() / 64 + 2);
    s.duplicate_keys = false;
    LineReader reader(s.raw);
    std::string_view text;
    std::string_view eol;
    if (s.has_header) reader.next(text, eol);
    while (reader.next(text, eol)) {
      if (const auto kl = key_line(text)) {
        s.entries.push_back(*kl);
        if (!s.keys.insert(folded(kl->key), s.entries.size() - 1)) {
          s.duplicate_keys = true;
        }
      }
    }
    s.indexed = true;
  }

  // Lists are read and written key after key in the order they are stored, so the key after
  // the one found last is tried first. Without duplicates, the line holding a key is the first
  // one holding it.
  template <typename Holds>
  std::size_t find(Section& s, std::string_view key, std::size_t count, const Holds& holds) {
    std::string scratch;
    const std::string_view wanted = compared_name(key, scratch);
    const std::size_t next = s.last_found + 1;
    if (!s.duplicate_keys && next < count && holds(next, wanted)) {
      s.last_found = next;
      return next;
    }
    const std::size_t found = s.keys.find(wanted);
    if (found != kNone) s.last_found = found;
    return found;
  }

  // The number of the line holding key in s, or kNone.
  std::size_t find_key(Section& s, std::string_view key) {
    index_lines(s);
    return find(s, key, s.lines.size(), [&](std::size_t i, std::string_view wanted) {
      const Line& line = s.lines[i];
      return !line.removed && line.is_key && same_name(line.key, wanted);
    });
  }

  // The value of key in s, without splitting it.
  std::optional<std::string_view> find_value(Section& s, std::string_view key) {
    if (s.split) {
      const std::size_t line = find_key(s, key);
      if (line == kNone) return std::nullopt;
      return s.lines[line].value;
    }
    index_entries(s);
    const std::size_t entry =
        find(s, key, s.entries.size(), [&](std::size_t i, std::string_view wanted) {
          return same_name(s.entries[i].key, wanted);
        });
    if (entry == kNone) return std::nullopt;
    return s.entries[entry].value;
  }

  // Makes sure the document ends with a line ending, so that a line can be appended to it.
  void end_last_line() {
    scan_all();
    for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
      if (!s->split) {
        if (s->raw.empty()) continue;
        const char last = s->raw.back();
        if (last == '\r' || last == '\n') return;
        split(*s);
      }
      for (auto line = s->lines.rbegin(); line != s->lines.rend(); ++line) {
        if (line->removed) continue;
        if (line->eol.empty()) line->eol = kCrLf;
        return;
      }
    }
  }

  Pieces pieces() const {
    Pieces out;
    for (const auto& s : sections) {
      if (!s.split) {
        out.add(s.raw);
        continue;
      }
      for (const auto& line : s.lines) {
        out.add(line.text);
        out.add(line.eol);
      }
    }
    return out;
  }

  // The header line for a section name; nothing when no header line reads back as this name.
  static std::optional<std::string> header_for(std::string_view name) {
    const std::string wanted = name_key(name);
    const std::string stored = without_line_breaks(name);
    std::string header = "[" + stored + "]";
    std::optional<std::string_view> parsed = header_name(header);
    if (!parsed || cp932::fold_ascii_case(*parsed) != wanted) {
      // A name ending in a lone lead byte would take the "]" as its second byte.
      header = "[" + stored + " ]";
      parsed = header_name(header);
      if (!parsed || cp932::fold_ascii_case(*parsed) != wanted) return std::nullopt;
    }
    return header;
  }

  // A new section at the end of the document; nullptr when the name cannot be held by a header
  // line (the header would not read back as this name).
  Section* append_section(std::string_view name) {
    std::optional<std::string> header = header_for(name);
    if (!header) return nullptr;
    end_last_line();
    Section s;
    s.has_header = true;
    s.split = true;
    s.indexed = true;
    s.keys.clear(0);
    s.lines.push_back(Line::plain(keep(std::move(*header)), kCrLf));
    s.name = *header_name(s.lines[0].text);
    sections.push_back(std::move(s));
    return &sections.back();
  }
};

IniDocument::IniDocument() : impl_(std::make_unique<Impl>()) {
  impl_->sections.emplace_back();
}
IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

IniDocument IniDocument::parse(std::string_view bytes) {
  auto copy = std::make_unique_for_overwrite<char[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return adopt(std::move(copy), bytes.size());
}

IniDocument IniDocument::adopt(std::unique_ptr<char[]> bytes, std::size_t size) {
  IniDocument doc;
  Impl& d = *doc.impl_;
  d.buffer = std::move(bytes);
  d.source = std::string_view(d.buffer.get(), size);
  d.parse();
  return doc;
}

std::string IniDocument::serialize() const {
  const Pieces pieces = impl_->pieces();
  std::string out;
  out.reserve(pieces.size());
  for (const auto run : pieces.runs()) out.append(run);
  return out;
}

std::vector<std::string_view> IniDocument::byte_runs() const {
  return impl_->pieces().runs();
}

bool IniDocument::unchanged() const {
  return impl_->pieces() == impl_->source;
}

std::vector<std::string> IniDocument::section_names() const {
  impl_->scan_all();
  std::vector<std::string> names;
  names.reserve(impl_->sections.size() - 1);
  for (std::size_t i = 1; i < impl_->sections.size(); ++i) {
    names.emplace_back(impl_->sections[i].name);
  }
  return names;
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
  Impl::Section* s = impl_->find_section(section);
  if (!s) return std::nullopt;
  const auto found = impl_->find_value(*s, key);
  if (!found) return std::nullopt;
  return std::string(*found);
}

void IniDocument::set_value(std::string_view section, std::string_view key,
                            std::string_view value) {
  const std::string stored = stored_value(without_line_breaks(value));

  Impl::Section* s = impl_->find_section(section);
  if (s) {
    if (const std::size_t i = impl_->find_key(*s, key); i != kNone) {
      // Replaced where it stands, keeping the name as the file spells it and the line's ending.
      Line& line = s->lines[i];
      const std::string_view old = line.text;
      const std::size_t key_size = line.key.size();
      if (old.size() != key_size + 1 + stored.size() || old.substr(0, key_size) != line.key ||
          old[key_size] != '=' || old.substr(key_size + 1) != stored) {
        line.text = impl_->keep(std::string(line.key) + "=" + stored);
        const KeyLine kl = *key_line(line.text);
        line.key = kl.key;
        line.value = kl.value;
      }
      return;
    }
  }

  const std::string wanted = name_key(key);
  std::string text = without_line_breaks(key) + "=" + stored;
  // A key that would not read back as itself ("a=b", ";x", "[x") is not written: its line
  // would hold another key, a comment or a section header.
  const auto parsed = key_line(text);
  if (!parsed || cp932::fold_ascii_case(parsed->key) != wanted) return;

  if (!s) s = impl_->append_section(section);
  if (!s) return;

  // After the last line of the section that is not blank, before any trailing blank lines.
  std::vector<Line>& lines = s->lines;
  std::size_t pos = lines.size();
  while (pos > s->first_body_line() &&
         (lines[pos - 1].removed || is_blank_line(lines[pos - 1].text))) {
    --pos;
  }
  // Removed lines there hold no key and nothing else: dropping them keeps later appends from
  // walking over them again.
  lines.erase(std::remove_if(lines.begin() + static_cast<std::ptrdiff_t>(pos), lines.end(),
                             [](const Line& l) { return l.removed; }),
              lines.end());
  if (pos > 0 && lines[pos - 1].eol.empty()) lines[pos - 1].eol = kCrLf;
  const std::string_view kept = impl_->keep(std::move(text));
  const KeyLine kl = *key_line(kept);
  Line line = Line::plain(kept, kCrLf);
  line.is_key = true;
  line.key = kl.key;
  line.value = kl.value;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), line);
  // Only blank lines follow the new one, so no indexed line has moved.
  s->keys.insert(impl_->keep(wanted), pos);
}

void IniDocument::add_section(std::string_view section) {
  if (!impl_->find_section(section)) impl_->append_section(section);
}

bool IniDocument::delete_key(std::string_view section, std::string_view key) {
  Impl::Section* s = impl_->find_section(section);
  if (!s) return false;
  const std::size_t line = impl_->find_key(*s, key);
  if (line == kNone) return false;
  s->lines[line] = Line{};
  s->lines[line].removed = true;
  std::string scratch;
  const std::string_view wanted = compared_name(key, scratch);
  s->keys.erase(wanted);
  if (s->duplicate_keys) {
    // A later line with the same key now counts.
    for (std::size_t i = line + 1; i < s->lines.size(); ++i) {
      const Line& later = s->lines[i];
      if (later.is_key && !later.removed && same_name(later.key, wanted)) {
        s->keys.insert(impl_->folded(later.key), i);
        break;
      }
    }
  }
  return true;
}

bool IniDocument::erase_section(std::string_view section) {
  Impl::Section* s = impl_->find_section(section);
  if (!s) return false;
  impl_->sections.erase(impl_->sections.begin() + (s - impl_->sections.data()));
  impl_->last_section = 0;
  return true;
}

bool IniDocument::rename_section(std::string_view section, std::string_view name) {
  Impl::Section* s = impl_->find_section(section);
  if (!s) return false;
  std::optional<std::string> header = Impl::header_for(name);
  if (!header) return false;
  Impl::split(*s);
  // The header line is replaced whole; the section's lines below it stay as they are.
  Line& line = s->lines[0];
  line.text = impl_->keep(std::move(*header));
  s->name = *header_name(line.text);
  impl_->last_section = 0;
  return true;
}

}  // namespace zorvek
