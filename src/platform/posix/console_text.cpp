#include "platform/console_text.h"

#include <cstdio>
#include <string>

#include "platform/codec.h"

namespace zorvek::console {

void write_line(Stream to, std::string_view cp932) {
  // Terminals and scripts alike read the locale's encoding.
  static const std::string encoding = codec::locale_encoding();
  std::FILE* file = to == Stream::out ? stdout : stderr;
  const std::string text = codec::from_cp932(cp932, encoding) + "\n";
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
}

}  // namespace zorvek::console
