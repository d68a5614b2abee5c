// A window title as the program holds it, from the UTF-8 that the desktop reports.
#pragma once

#include <string>
#include <string_view>

namespace zorvek {

// CP932 with "?" for the characters it cannot hold, cut to kMaxTitleBytes without splitting a
// character.
std::string window_title_from_utf8(std::string_view utf8);

}  // namespace zorvek
