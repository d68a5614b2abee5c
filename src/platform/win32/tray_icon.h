// The tray icon: shown with Shell_NotifyIconW, put back when the taskbar is made again (Explorer
// restarted), with its popup menu and its balloon notifications.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace zorvek {

class TrayIcon {
 public:
  // Clicks on the icon come to owner as callback_message, the mouse message in lparam.
  TrayIcon(HWND owner, UINT callback_message, HICON icon);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // The message the taskbar sends every top-level window when it has been made again.
  static UINT taskbar_created();
  // Shows the icon; again after the taskbar was made again. False when there is no taskbar now.
  bool add();
  void set_icon(HICON icon);
  void set_tip(const std::wstring& tip);
  // A notification from the icon, with the warning sign.
  void balloon(const std::wstring& title, const std::wstring& text);
  // Opens menu at the mouse. A popup menu of a tray icon gets the keys and closes when clicked
  // elsewhere only when its owner is the foreground window, and the message after it lets it
  // close properly.
  void track(HMENU menu) const;

 private:
  NOTIFYICONDATAW data() const;

  HWND owner_;
  UINT callback_message_;
  HICON icon_;
  std::wstring tip_ = L"Zorvek";
  bool shown_ = false;
};

}  // namespace zorvek
