/*
 * Maps section keys to line numbers in a power-of-two array, probed linearly from the key's hash.
 * insert and locate walk slots from hash & mask until an empty slot, and erase turns a slot into a
 * marker that probes pass over. grow doubles the array once half of it would be used, which leaves
 * an empty slot for every probe to stop at. Keys are views, so the texts they point into must
 * outlive the index.
 */
#include "store/key_index.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zorvek {

namespace {

// Eight bytes at a time, then the final mix of MurmurHash3: keys are short and alike.
std::size_t hash(std::string_view key) {
  constexpr std::uint64_t k = 0x9E3779B97F4A7C15u;
  std::uint64_t h = key.size() * k;
  for (std::size_t i = 0; i < key.size(); i += 8) {
    std::uint64_t w = 0;
    const std::size_t n = std::min<std::size_t>(8, key.size() - i);
    for (std::size_t j = 0; j < n; ++j) {
      w |= std::uint64_t{static_cast<unsigned char>(key[i + j])} << (8 * j);
    }
    h = (h ^ w) * k;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdu;
  h ^= h >> 33;
  return static_cast<std::size_t>(h);
}

}  // namespace

void KeyIndex::clear(std::size_t expected) {
  // Example: expected 20 gives 64 slots, since 32 is under 40.
  std::size_t capacity = 16;
  while (capacity < expected * 2) capacity *= 2;
  slots_.assign(capacity, Slot{});
  used_ = 0;
}

std::size_t KeyIndex::find(std::string_view key) const {
  const Slot* slot = locate(key);
  return slot ? slot->line : kNone;
}

bool KeyIndex::insert(std::string_view key, std::size_t line) {
  // Markers count in used_, so a table of 16 slots holding 8 live or erased keys grows to 32 on
  // the next insert, and grow carries over only the live ones.
  if ((used_ + 1) * 2 > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.line == kEmpty) {
      slot = Slot{key, line};
      ++used_;
      return true;
    }
    if (slot.line != kErased && slot.key == key) return false;
  }
}

void KeyIndex::erase(std::string_view key) {
  // Left in place as a marker, so that probes for other keys go on past it.
  if (const Slot* slot = locate(key))
    slots_[static_cast<std::size_t>(slot - slots_.data())].line = kErased;
}

const KeyIndex::Slot* KeyIndex::locate(std::string_view key) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.line == kEmpty) return nullptr;
    if (slot.line != kErased && slot.key == key) return &slot;
  }
}

void KeyIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  clear(old.size());
  for (const Slot& slot : old) {
    if (slot.line != kEmpty && slot.line != kErased) insert(slot.key, slot.line);
  }
}

}  // namespace zorvek
