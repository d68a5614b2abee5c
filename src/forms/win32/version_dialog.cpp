/*
 * Shows a modal about box built in memory: the program's icon, its name in a larger bold face, its
 * version and a web address that behaves like a link. show_modal passes this to dialog_proc, which
 * stores it in DWLP_USER. WM_INITDIALOG creates big_font_ from the dialog's own font, and
 * show_modal deletes it after the dialog has closed, so the font outlives every control that uses
 * it. A click on the address opens it through run_command with the shell and prompts given at
 * construction.
 */
#include "forms/win32/version_dialog.h"

#include <string>

#include "editor/command.h"
#include "editor/help.h"
#include "forms/win32/program_icon.h"
#include "platform/win32/dialog_template.h"
#include "platform/win32/gui_text.h"

namespace zorvek {

namespace {

constexpr const char* kWebAddress = "https://zorvek.example.org/";
constexpr WORD kIcon = 100;         // ProgramIcon
constexpr WORD kProductName = 101;  // ProductName
constexpr WORD kComments = 102;     // the web address

}  // namespace

void VersionDialogWin32::show_modal(HWND owner) {
  const std::wstring version = win32::utf8_to_wide(version_text(
      ZORVEK_VERSION_MAJOR, ZORVEK_VERSION_MINOR, ZORVEK_VERSION_PATCH, ZORVEK_VERSION_TWEAK));
  DialogTemplate layout(wjp("バージョン情報"), 200, 104,
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER);
  layout.add(0xFFFF, ControlClass::static_text, L"", SS_SUNKEN, 5, 5, 190, 74);
  // SS_REALSIZECONTROL scales the icon to the control's 24 by 24 dialog units rather than sizing
  // the control to the icon.
  layout.add(kIcon, ControlClass::static_text, L"", SS_ICON | SS_REALSIZECONTROL, 12, 12, 24, 24);
  layout.add(kProductName, ControlClass::static_text, L"Zorvek", SS_LEFT, 44, 12, 140, 14);
  layout.add(0xFFFF, ControlClass::static_text, L"Version", SS_LEFT, 44, 30, 40, 10);
  layout.add(0xFFFF, ControlClass::static_text, version, SS_LEFT, 88, 30, 96, 10);
  layout.add(0xFFFF, ControlClass::static_text, wjp("Zorvek 開発チーム  2026"), SS_LEFT, 44, 44,
             140, 10);
  // SS_NOTIFY is needed for STN_CLICKED; SS_NOPREFIX keeps an ampersand in the text from becoming
  // an underline.
  layout.add(kComments, ControlClass::static_text, L"URL : " + win32::utf8_to_wide(kWebAddress),
             SS_LEFT | SS_NOTIFY | SS_NOPREFIX, 44, 60, 146, 10);
  layout.add(IDOK, ControlClass::button, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 75, 85, 50, 14);
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.get(), owner, dialog_proc,
                          reinterpret_cast<LPARAM>(this));
  // Reset to nullptr so a second showing does not delete the font twice; nothing is deleted when
  // CreateFontIndirectW failed.
  if (big_font_ != nullptr) DeleteObject(big_font_);
  big_font_ = nullptr;
}

INT_PTR CALLBACK VersionDialogWin32::dialog_proc(HWND dialog, UINT message, WPARAM wparam,
                                                 LPARAM lparam) {
  auto* self = reinterpret_cast<VersionDialogWin32*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      self = reinterpret_cast<VersionDialogWin32*>(lparam);
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      // The icon is shared and is not destroyed; 48 pixels at 96 dpi become 72 at 144 dpi.
      const HICON icon = program_icon(GetDpiForWindow(dialog), 48);
      SendDlgItemMessageW(dialog, kIcon, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
      // The big icon is the one shown by the taskbar and Alt+Tab.
      SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
      // The name in a larger bold face of the dialog's own font.
      LOGFONTW face{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof face,
                 &face);
      // lfHeight is usually negative, a character height; integer arithmetic keeps the sign, so
      // -12 becomes -18, and -11 becomes -16.
      face.lfHeight = face.lfHeight * 3 / 2;
      face.lfWeight = FW_BOLD;
      self->big_font_ = CreateFontIndirectW(&face);
      SendDlgItemMessageW(dialog, kProductName, WM_SETFONT,
                          reinterpret_cast<WPARAM>(self->big_font_), FALSE);
      SetForegroundWindow(dialog);
      // TRUE lets the dialog manager give the focus to the first tab stop, OK.
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      // The web address looks like a link.
      if (reinterpret_cast<HWND>(lparam) == GetDlgItem(dialog, kComments)) {
        const auto dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkMode(dc, TRANSPARENT);
        // The system colour brush paints the background and is owned by the system, so it is not
        // deleted.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wparam) == GetDlgItem(dialog, kComments)) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        // DWLP_MSGRESULT TRUE tells the system the cursor is set, so the default handling does not
        // reset it to the arrow.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      break;
    case WM_HELP:  // F1 closes it, as Escape does
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case kComments:
          if (HIWORD(wparam) == STN_CLICKED) {
            run_command(self->prompts_,
                        [self] { open_link(self->shell_, self->prompts_, kWebAddress); });
          }
          return TRUE;
        case IDOK:
        case IDCANCEL:
          // The control's identifier becomes the dialog's result.
          EndDialog(dialog, LOWORD(wparam));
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
