/*
 * Copies CP932 text byte by byte, turning each C0 control byte except the line feed, and DEL, into
 * a four-character \xHH escape in upper-case hex.
 */
#include "text/printable.h"

namespace zorvek {

std::string printable(std::string_view cp932) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(cp932.size());
  for (const char c : cp932) {
    const auto byte = static_cast<unsigned char>(c);
    // For example, ESC (0x1B) becomes "\x1B", since kHex[0x1B >> 4] is '1' and kHex[0x1B & 0xF] is
    // 'B'.
    if ((byte < 0x20 && c != '\n') || byte == 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace zorvek
