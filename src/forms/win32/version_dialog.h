// The version dialog, Win32: the program's icon, name and version, and its web address, which
// opens in the browser.
#pragma once

#include <windows.h>

#include "platform/prompts.h"
#include "platform/shell.h"

namespace zorvek {

class VersionDialogWin32 {
 public:
  VersionDialogWin32(Shell& shell, Prompts& prompts) : shell_(shell), prompts_(prompts) {}
  void show_modal(HWND owner);

 private:
  static INT_PTR CALLBACK dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

  Shell& shell_;
  Prompts& prompts_;
  HFONT big_font_ = nullptr;
};

}  // namespace zorvek
