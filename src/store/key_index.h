// The keys of one section of joutai.INI: compared key -> number of the first line (or entry)
// holding it. An open-addressing table over views, so that indexing a section of thousands of
// keys allocates nothing per key: a std::unordered_map here made loading a 1000-entry
// environment from a 1 MB file about 20% slower, past the store benchmark's target.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zorvek {

class KeyIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Empties the table, with room for about expected keys.
  void clear(std::size_t expected);
  // The number stored for key, or kNone.
  std::size_t find(std::string_view key) const;
  // False, changing nothing, when the key is there already.
  bool insert(std::string_view key, std::size_t line);
  void erase(std::string_view key);

 private:
  static constexpr std::size_t kEmpty = kNone;
  static constexpr std::size_t kErased = kNone - 1;

  struct Slot {
    std::string_view key;
    std::size_t line = kEmpty;
  };

  const Slot* locate(std::string_view key) const;
  void grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;  // erased slots count until the table grows
};

}  // namespace zorvek
