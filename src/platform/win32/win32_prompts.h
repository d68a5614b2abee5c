// Prompts as Win32 message boxes, captioned "Zorvek", with Japanese buttons whatever the language
// of Windows.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/prompts.h"

namespace zorvek {

class Win32Prompts : public Prompts {
 public:
  // owner: the window a box belongs to while it is shown; none while it is hidden in the tray
  // (a box owned by a hidden window would not come to the front).
  explicit Win32Prompts(std::function<HWND()> owner) : owner_(std::move(owner)) {}

  Answer ask_yes_no_cancel(const std::string& text) override;
  Answer ask_yes_no(const std::string& text) override;
  void show_message(const std::string& text) override;
  void show_error(const std::string& text) override;

 private:
  std::function<HWND()> owner_;
};

// MessageBoxW with the buttons captioned はい(&Y), いいえ(&N), キャンセル and OK; text and caption
// in UTF-16.
int japanese_message_box(HWND owner, const std::wstring& text, const std::wstring& caption,
                         UINT style);

}  // namespace zorvek
