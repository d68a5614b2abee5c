// The program's icon from the executable's resources.
#pragma once

#include <windows.h>

namespace zorvek {

// The icon at size pixels at 96 dpi, scaled for dpi; the system's application icon when the
// executable carries none. Shared: never destroyed.
HICON program_icon(UINT dpi, int size);

}  // namespace zorvek
