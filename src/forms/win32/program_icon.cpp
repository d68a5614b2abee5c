/*
 * Loads the program's icon, scaled for dpi, or the system application icon instead.
 */
#include "forms/win32/program_icon.h"

#include "forms/win32/resource_ids.h"

namespace zorvek {

HICON program_icon(UINT dpi, int size) {
  // MulDiv rounds: size 48 at 144 dpi gives 72 pixels.
  const int pixels = MulDiv(size, static_cast<int>(dpi), 96);
  auto* icon =
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ZORVEK),
                                    IMAGE_ICON, pixels, pixels, LR_SHARED));
  if (icon == nullptr) icon = LoadIconW(nullptr, IDI_APPLICATION);
  return icon;
}

}  // namespace zorvek
