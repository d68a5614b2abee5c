// Conversions between the CP932 and UTF-8 texts of the core and the UTF-16 of the Win32 wide
// functions. A character CP932 cannot hold becomes one "?", whatever plane it lies in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvek::win32 {

// CP932 to UTF-16; a byte sequence that is not CP932 becomes U+FFFD.
std::wstring cp932_to_wide(std::string_view cp932);

// UTF-16 to CP932: one "?" per character CP932 cannot hold (and per lone surrogate).
std::string wide_to_cp932(std::wstring_view wide);

// UTF-16 to CP932, or nothing when some character cannot be held.
std::optional<std::string> wide_to_cp932_exact(std::wstring_view wide);

// UTF-8 to UTF-16; an invalid byte sequence becomes U+FFFD.
std::wstring utf8_to_wide(std::string_view utf8);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string wide_to_utf8(std::wstring_view wide);

}  // namespace zorvek::win32
