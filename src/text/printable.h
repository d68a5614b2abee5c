// Text made safe for a terminal.
#pragma once

#include <string>
#include <string_view>

namespace zorvek {

// cp932 with every control character but the line feed (C0 and DEL: escape sequences, carriage
// returns, backspaces, bells) shown as a visible escape, "\x1B" and the like, so that a name or a
// window title printed to a terminal can neither drive it nor overwrite what was printed before.
// No second byte of a double-byte character is a control byte, so characters pass whole.
std::string printable(std::string_view cp932);

}  // namespace zorvek
