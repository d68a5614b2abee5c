/*
 * Asks the user for a name in a modal dialog built in memory, with caption, prompt and starting
 * text set beforehand. Caption and prompt are kept as wide text, converted from CP932, while text_
 * holds CP932 both going in and coming out. show_modal passes this to dialog_proc, which stores it
 * in DWLP_USER on WM_INITDIALOG and reads it back for every later message. OK is enabled only
 * while the field has text, and accept converts the typed text to CP932 exactly or refuses it with
 * a warning.
 */
#include "forms/win32/name_dialog.h"

#include "platform/win32/dialog_template.h"
#include "platform/win32/gui_text.h"
#include "platform/win32/win32_prompts.h"

namespace zorvek {

namespace {

// Control identifiers shared by the template and dialog_proc; they must differ from IDOK (1) and
// IDCANCEL (2).
constexpr WORD kPrompt = 100;  // title_lbl
constexpr WORD kEntry = 101;   // newname_edt

}  // namespace

// owner is not called here but at each show_modal, so the owner window is looked up when the
// dialog opens.
NameDialogWin32::NameDialogWin32(std::function<HWND()> owner)
    : owner_(std::move(owner)), caption_(wjp("名前をつけて保存")), prompt_(wjp("保存名")) {}

void NameDialogWin32::set_caption(const std::string& caption) {
  caption_ = win32::cp932_to_wide(caption);
}

void NameDialogWin32::set_prompt(const std::string& prompt) {
  prompt_ = win32::cp932_to_wide(prompt);
}

void NameDialogWin32::set_text(const std::string& text) {
  text_ = text;
}

bool NameDialogWin32::show_modal() {
  DialogTemplate layout(caption_, 210, 78,
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER);
  // 0xFFFF is the identifier of a static control that nothing looks up.
  layout.add(0xFFFF, ControlClass::static_text, L"", SS_ETCHEDFRAME, 5, 5, 200, 46);
  // The prompt is the entry field's name for screen readers: the label just before it.
  layout.add(kPrompt, ControlClass::static_text, prompt_, SS_LEFT | SS_NOPREFIX, 14, 12, 182, 10);
  layout.add(kEntry, ControlClass::edit, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 20, 26, 170,
             13);
  layout.add(IDOK, ControlClass::button, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 52, 58, 50, 14);
  layout.add(IDCANCEL, ControlClass::button, wjp("キャンセル"), BS_PUSHBUTTON | WS_TABSTOP, 108, 58,
             50, 14);
  // Blocks until EndDialog; this reaches WM_INITDIALOG as lparam.
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.get(), owner_(),
                                                 dialog_proc, reinterpret_cast<LPARAM>(this));
  // Both IDCANCEL and -1 (the box could not be created) give false; with IDOK, accept has just set
  // text_.
  return result == IDOK && !text_.empty();
}

bool NameDialogWin32::accept(HWND dialog) {
  const std::wstring typed = window_text(GetDlgItem(dialog, kEntry));
  // Also reached when Enter is pressed with an empty field, if OK's state has not yet caught up.
  if (typed.empty()) return false;
  const std::optional<std::string> text = win32::wide_to_cp932_exact(typed);
  if (!text) {
    japanese_message_box(dialog,
                         wjp("「") + typed + wjp("」には、保存できない文字が含まれています。"),
                         L"Zorvek", MB_OK | MB_ICONWARNING);
    return false;
  }
  // text_ changes only here, so a refused or cancelled entry leaves the earlier text in place.
  text_ = *text;
  return true;
}

INT_PTR CALLBACK NameDialogWin32::dialog_proc(HWND dialog, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  // Zero for messages that come before WM_INITDIALOG; self is dereferenced only after it is
  // stored.
  auto* self = reinterpret_cast<NameDialogWin32*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      self = reinterpret_cast<NameDialogWin32*>(lparam);
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      HWND entry = GetDlgItem(dialog, kEntry);
      // Selecting the whole starting text lets typing replace it at once.
      SetWindowTextW(entry, win32::cp932_to_wide(self->text_).c_str());
      EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthW(entry) > 0);
      SendMessageW(entry, EM_SETSEL, 0, -1);
      SetFocus(entry);
      // Opened from the tray, it comes to the front by itself.
      SetForegroundWindow(dialog);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case kEntry:
          if (HIWORD(wparam) == EN_CHANGE) {
            EnableWindow(GetDlgItem(dialog, IDOK),
                         GetWindowTextLengthW(GetDlgItem(dialog, kEntry)) > 0);
          }
          // Other notifications from the field need nothing more.
          return TRUE;
        case IDOK:
          // A disabled OK cannot be pressed, Enter included.
          if (self->accept(dialog)) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          // Escape and the close box both arrive as IDCANCEL.
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace zorvek
