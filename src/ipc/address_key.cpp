#include <cstdint>
#include <system_error>
#include <type_traits>

#include "ipc/address.h"

namespace zorvek::ipc {

std::string address_key(const std::filesystem::path& ini) {
  std::error_code ignored;
  std::filesystem::path full = std::filesystem::weakly_canonical(ini, ignored);
  if (full.empty()) full = std::filesystem::absolute(ini, ignored);
  // FNV-1a, 64 bits: short enough for a bus name, and two paths meeting by chance is out of reach.
  // Every byte of each unit counts (two of a Windows path's UTF-16).
  std::uint64_t hash = 14695981039346656037ull;
  for (const auto c : full.native()) {
    const auto unit = static_cast<std::make_unsigned_t<std::filesystem::path::value_type>>(c);
    for (std::size_t byte = 0; byte < sizeof unit; ++byte) {
      hash ^= (unit >> (8 * byte)) & 0xFFu;
      hash *= 1099511628211ull;
    }
  }
  static const char digits[] = "0123456789abcdef";
  std::string key(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) key[static_cast<std::size_t>(i)] = digits[hash & 15];
  return key;
}

}  // namespace zorvek::ipc
