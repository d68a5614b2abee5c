// The system's own text for a Win32 error code, for messages to the user.
#pragma once

#include <windows.h>

#include <string>

namespace zorvek::win32 {

// The text of error in the system's language, as CP932, without the trailing line break; the
// number itself when the system has no text for it.
std::string system_message(DWORD error);

}  // namespace zorvek::win32
