/*
 * Converts text between CP932 and UTF-8 or the locale's encoding with iconv. Converter wraps one
 * iconv descriptor, and run() feeds the input through a fixed buffer into out. When iconv stops at
 * a sequence it cannot convert, run() hands the position to a skip callback, which appends a
 * replacement and says how many bytes to pass over. The lenient functions put '?' or U+FFFD in the
 * output and go on. The exact ones skip the whole rest of the input, so the result is false. The
 * UTF-8/CP932 converters are thread_local; those for a named encoding are opened on each call.
 */
#include "platform/codec.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>

#include "text/cp932.h"

namespace zorvek::codec {

namespace {

// One converter per direction and thread, opened on first use.
class Converter {
 public:
  // When iconv_open fails, cd_ is (iconv_t)-1, and run() then returns false with out left empty.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in; on a sequence it cannot convert, calls skip(in, pos) which returns how many
  // input bytes to pass over after appending its stand-in to out. Returns false if skip was used.
  template <typename Skip>
  bool run(std::string_view in, std::string& out, Skip skip) {
    out.clear();
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    // Resets the shift state so that nothing from an earlier call carries into this input.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    bool exact = true;
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char buffer[4096];
    while (src_left > 0) {
      char* dst = buffer;
      std::size_t dst_left = sizeof buffer;
      const std::size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (r != static_cast<std::size_t>(-1)) continue;
      // E2BIG only means the buffer filled. Its bytes are already in out, so the loop goes on from
      // src.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a sequence cut short at the end).
      exact = false;
      // Offset in the input of the sequence iconv refused.
      const std::size_t pos = in.size() - src_left;
      const std::size_t skipped = skip(in, pos, out);
      src += skipped;
      src_left -= skipped;
      // Clears any half-read state before converting again after the skipped bytes.
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return exact;
  }

 private:
  iconv_t cd_;
};

// Length of the UTF-8 sequence at i, read from its lead byte and capped at the bytes left. It
// stops at the first byte that is not a continuation. For example, 0xE3 followed by 'A' gives 1,
// so the 'A' is still converted.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  if (n > s.size() - i) n = s.size() - i;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return k;
  }
  return n;
}

bool utf8_to_cp932(std::string_view utf8, std::string& out) {
  thread_local Converter conv("CP932", "UTF-8");
  return conv.run(utf8, out, [](std::string_view in, std::size_t pos, std::string& o) {
    o += '?';
    return utf8_length(in, pos);
  });
}

}  // namespace

// The exactness result is dropped: each unconvertible UTF-8 sequence becomes one '?'.
std::string to_cp932(std::string_view utf8) {
  std::string out;
  utf8_to_cp932(utf8, out);
  return out;
}

std::optional<std::string> to_cp932_exact(std::string_view utf8) {
  std::string out;
  if (!utf8_to_cp932(utf8, out)) return std::nullopt;
  return out;
}

// Bytes that are not CP932 become U+FFFD, one per character length that cp932::char_length
// reports.
std::string to_utf8(std::string_view cp932) {
  thread_local Converter conv("UTF-8", "CP932");
  std::string out;
  conv.run(cp932, out, [](std::string_view in, std::size_t pos, std::string& o) {
    o += "\xEF\xBF\xBD";
    return cp932::char_length(in, pos);
  });
  return out;
}

// Falls back to UTF-8 when the user's locale cannot be made or names plain ASCII.
std::string locale_encoding() {
  std::string encoding = "UTF-8";
  if (const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    const std::string named = nl_langinfo_l(CODESET, user);
    freelocale(user);
    if (!named.empty() && named != "ANSI_X3.4-1968" && named != "ASCII") encoding = named;
  }
  return encoding;
}

std::optional<std::string> to_cp932_exact(std::string_view text, const std::string& encoding) {
  Converter conv("CP932", encoding.c_str());
  std::string out;
  // Passing over the rest of the input ends the loop at the first bad sequence, so any failure
  // gives nullopt.
  if (!conv.run(text, out, [](std::string_view in, std::size_t pos, std::string&) {
        return in.size() - pos;
      })) {
    return std::nullopt;
  }
  return out;
}

bool valid_text(std::string_view text, const std::string& encoding) {
  // UTF-8 holds every character, so only a sequence that is not text in encoding can fail.
  Converter conv("UTF-8", encoding.c_str());
  std::string out;
  return conv.run(text, out, [](std::string_view in, std::size_t pos, std::string&) {
    return in.size() - pos;
  });
}

std::string from_cp932(std::string_view cp932, const std::string& encoding) {
  Converter conv(encoding.c_str(), "CP932");
  std::string out;
  conv.run(cp932, out, [](std::string_view in, std::size_t pos, std::string& o) {
    o += '?';
    return cp932::char_length(in, pos);
  });
  return out;
}

}  // namespace zorvek::codec
