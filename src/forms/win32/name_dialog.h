// The name dialog, Win32: a prompt, an entry field, OK and キャンセル. OK stays disabled while the
// field is empty, and a text CP932 cannot hold is refused with a message.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/name_dialog.h"

namespace zorvek {

class NameDialogWin32 : public NameDialog {
 public:
  // owner: the window the dialog belongs to while it is shown, or none.
  explicit NameDialogWin32(std::function<HWND()> owner);

  void set_caption(const std::string& caption) override;
  void set_prompt(const std::string& prompt) override;
  void set_text(const std::string& text) override;
  std::string text() const override { return text_; }
  bool show_modal() override;

 private:
  static INT_PTR CALLBACK dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
  // OK: false when the text is refused and the dialog stays.
  bool accept(HWND dialog);

  std::function<HWND()> owner_;
  std::wstring caption_;
  std::wstring prompt_;
  std::string text_;  // CP932
};

}  // namespace zorvek
