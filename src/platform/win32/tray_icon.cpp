/*
 * Keeps one notification-area icon, named by the owner window and a fixed id, in step with the
 * icon and tip held in the object. Every shell call starts from data(), which fills only the size,
 * window and id, and each method then sets just the flags for the fields it changes. Until add()
 * succeeds, set_icon and set_tip only store the new value, which add() later sends in full. The
 * destructor removes the icon only when the last add() succeeded.
 */
#include "platform/win32/tray_icon.h"

#include <shellapi.h>

#include <algorithm>

namespace zorvek {

namespace {

// The one id used, so the owner window and this id together name the icon in every call.
constexpr UINT kIconId = 1;

// Copies text into a fixed field, cut to fit (never half a surrogate pair).
template <std::size_t N>
void put(wchar_t (&field)[N], const std::wstring& text) {
  std::size_t length = std::min(text.size(), N - 1);
  // With N = 4 and a five-unit text whose third unit is a high surrogate, length is min(5, 3) = 3
  // and then drops to 2, so the field never ends in a lone high surrogate.
  if (length > 0 && length < text.size() && IS_HIGH_SURROGATE(text[length - 1])) --length;
  std::copy_n(text.begin(), length, field);
  field[length] = L'\0';
}

}  // namespace

TrayIcon::TrayIcon(HWND owner, UINT callback_message, HICON icon)
    : owner_(owner), callback_message_(callback_message), icon_(icon) {}

TrayIcon::~TrayIcon() {
  if (!shown_) return;
  NOTIFYICONDATAW icon = data();
  Shell_NotifyIconW(NIM_DELETE, &icon);
}

UINT TrayIcon::taskbar_created() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

NOTIFYICONDATAW TrayIcon::data() const {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = owner_;
  icon.uID = kIconId;
  return icon;
}

bool TrayIcon::add() {
  NOTIFYICONDATAW icon = data();
  icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  icon.uCallbackMessage = callback_message_;
  icon.hIcon = icon_;
  put(icon.szTip, tip_);
  // A taskbar made again has forgotten the icon; one that never went away still has it.
  shown_ = Shell_NotifyIconW(NIM_ADD, &icon) != FALSE || Shell_NotifyIconW(NIM_MODIFY, &icon);
  return shown_;
}

void TrayIcon::set_icon(HICON icon) {
  icon_ = icon;
  NOTIFYICONDATAW changed = data();
  changed.uFlags = NIF_ICON;
  changed.hIcon = icon_;
  if (shown_) Shell_NotifyIconW(NIM_MODIFY, &changed);
}

void TrayIcon::set_tip(const std::wstring& tip) {
  tip_ = tip;
  NOTIFYICONDATAW changed = data();
  changed.uFlags = NIF_TIP;
  put(changed.szTip, tip_);
  if (shown_) Shell_NotifyIconW(NIM_MODIFY, &changed);
}

void TrayIcon::balloon(const std::wstring& title, const std::wstring& text) {
  NOTIFYICONDATAW note = data();
  note.uFlags = NIF_INFO;
  put(note.szInfoTitle, title);
  put(note.szInfo, text);
  note.dwInfoFlags = NIIF_WARNING;
  Shell_NotifyIconW(NIM_MODIFY, &note);
}

void TrayIcon::track(HMENU menu) const {
  POINT at{};
  GetCursorPos(&at);
  SetForegroundWindow(owner_);
  UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0 ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  TrackPopupMenu(menu, align | TPM_RIGHTBUTTON, at.x, at.y, 0, owner_, nullptr);
  PostMessageW(owner_, WM_NULL, 0, 0);
}

}  // namespace zorvek
