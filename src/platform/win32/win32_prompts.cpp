#include "platform/win32/win32_prompts.h"

#include <string_view>

#include "platform/win32/gui_text.h"

namespace zorvek {

namespace {

thread_local HHOOK caption_hook = nullptr;

// The message box's window is made and activated before it is shown: its buttons are captioned
// then, once.
LRESULT CALLBACK caption_buttons(int code, WPARAM wparam, LPARAM lparam) {
  const auto box = reinterpret_cast<HWND>(wparam);
  wchar_t kind[16] = {};
  if (code == HCBT_ACTIVATE && GetClassNameW(box, kind, 16) > 0 &&
      std::wstring_view(kind) == L"#32770") {
    const std::pair<int, const char*> captions[] = {
        {IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}, {IDCANCEL, "キャンセル"}, {IDOK, "OK"}};
    for (const auto& [id, caption] : captions) {
      if (HWND button = GetDlgItem(box, id)) SetWindowTextW(button, wjp(caption).c_str());
    }
    const HHOOK hook = caption_hook;
    caption_hook = nullptr;
    UnhookWindowsHookEx(hook);
    return CallNextHookEx(hook, code, wparam, lparam);
  }
  return CallNextHookEx(caption_hook, code, wparam, lparam);
}

}  // namespace

int japanese_message_box(HWND owner, const std::wstring& text, const std::wstring& caption,
                         UINT style) {
  caption_hook = SetWindowsHookExW(WH_CBT, caption_buttons, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, text.c_str(), caption.c_str(), style);
  // Unhooked by now unless the box never came up.
  if (caption_hook != nullptr) {
    UnhookWindowsHookEx(caption_hook);
    caption_hook = nullptr;
  }
  return answer;
}

namespace {

int run_box(HWND owner, const std::string& text, UINT style) {
  // Without a shown owner the box still comes to the front, above other programs' windows.
  if (owner == nullptr) style |= MB_SETFOREGROUND | MB_TOPMOST;
  return japanese_message_box(owner, win32::cp932_to_wide(text), L"Zorvek", style);
}

}  // namespace

Answer Win32Prompts::ask_yes_no_cancel(const std::string& text) {
  // Escape and the close box answer IDCANCEL.
  switch (run_box(owner_(), text, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      return Answer::yes;
    case IDNO:
      return Answer::no;
    default:
      return Answer::cancel;
  }
}

Answer Win32Prompts::ask_yes_no(const std::string& text) {
  return run_box(owner_(), text, MB_YESNO | MB_ICONQUESTION) == IDYES ? Answer::yes : Answer::no;
}

void Win32Prompts::show_message(const std::string& text) {
  run_box(owner_(), text, MB_OK);
}

void Win32Prompts::show_error(const std::string& text) {
  run_box(owner_(), text, MB_OK | MB_ICONHAND);
}

}  // namespace zorvek
