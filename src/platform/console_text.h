// Lines of text for the user who started the program from a terminal, or for the program that
// captures its output, in the encoding that one reads.
#pragma once

#include <string_view>

namespace zorvek::console {

enum class Stream { out, error };

// Writes cp932 and a line end.
void write_line(Stream to, std::string_view cp932);

}  // namespace zorvek::console
