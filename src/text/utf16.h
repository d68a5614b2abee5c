// UTF-16, the text of the Windows wide-character functions, to and from the UTF-8 that the codec
// takes at the program's edges.
#pragma once

#include <string>
#include <string_view>

namespace zorvek::utf16 {

// A surrogate without its partner becomes U+FFFD, as does an invalid UTF-8 sequence the other
// way: nothing is dropped silently, and the codec then turns it into "?".
std::string to_utf8(std::u16string_view text);
std::u16string from_utf8(std::string_view utf8);

}  // namespace zorvek::utf16
