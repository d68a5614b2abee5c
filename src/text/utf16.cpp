/*
 * Converts between UTF-16 and UTF-8 one code point at a time. to_utf8 joins surrogate pairs and
 * encodes each code point. from_utf8 decodes each sequence with decode_utf8 and splits code points
 * above U+FFFF into pairs. An unpaired surrogate or a bad UTF-8 sequence becomes U+FFFD rather
 * than being dropped.
 */
#include "text/utf16.h"

namespace zorvek::utf16 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // For example, U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, which are the bytes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_utf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
    return;
  }
  // For example, U+1F600 leaves 0xF600 after the subtraction, giving 0xD800 | 0x3D = 0xD83D and
  // 0xDC00 | 0x200 = 0xDE00.
  c -= 0x10000;
  out += static_cast<char16_t>(0xD800 | (c >> 10));
  out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
}

bool is_high(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool is_low(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point that starts at utf8[i] and its length; kReplacement for a sequence that is
// invalid, overlong, a surrogate or beyond U+10FFFF (one byte of it is passed over).
std::pair<char32_t, std::size_t> decode_utf8(std::string_view utf8, std::size_t i) {
  const auto lead = static_cast<unsigned char>(utf8[i]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  // 0xC0 and 0xC1 are left out because every two-byte sequence they start is overlong. Leads above
  // 0xF4 would go beyond U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  // i is below the size in every call, so this subtraction cannot wrap. A sequence cut off by the
  // end yields one replacement, and reading goes on from the next byte.
  if (utf8.size() - i < length) return {kReplacement, 1};
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(utf8[i + k]);
    if ((next & 0xC0) != 0x80) return {kReplacement, 1};
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms are caught here: E0 80 80 gives c = 0, below 0x800. Its two continuation bytes
  // then each become a further U+FFFD, since no lead range takes 0x80.
  if (c < least || c > 0x10FFFF || is_high(c) || is_low(c)) return {kReplacement, 1};
  return {c, length};
}

}  // namespace

std::string to_utf8(std::u16string_view text) {
  std::string out;
  // One UTF-16 unit yields at most three bytes, and a surrogate pair yields four bytes from two
  // units.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (is_high(c) && i + 1 < text.size() && is_low(text[i + 1])) {
      append_utf8(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (is_high(c) || is_low(c)) {
      append_utf8(out, kReplacement);
    } else {
      append_utf8(out, c);
    }
  }
  return out;
}

std::u16string from_utf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [c, length] = decode_utf8(utf8, i);
    append_utf16(out, c);
    i += length;
  }
  return out;
}

}  // namespace zorvek::utf16
