/*
 * Picks the window system backend from the session's environment variables and a callback that
 * tries each Wayland backend. It also builds the notice shown when no backend answers. The
 * callback is tried for wlroots, then KWin, then GNOME, and the first true answer ends the search,
 * so later backends are not probed.
 */
#include "platform/window_system_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/codec.h"

namespace zorvek {

namespace {

// An unset variable reads as empty, so unset and set-but-empty are treated the same.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Compares byte by byte without regard to case; "ubuntu:GNOME" contains "gnome".
bool contains_ignore_case(std::string_view text, std::string_view word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         }) != text.end();
}

std::string x11_only_notice(const Session& session) {
  std::string reason;
  if (contains_ignore_case(session.current_desktop, "GNOME")) {
    reason = jp("GNOME Shell 拡張機能「Zorvek window list」が有効になっていません。") +
             gnome_extension_advice() + "\n";
  } else {
    reason = jp("このデスクトップの Wayland のウィンドウには手が届きません。\n");
  }
  const std::string seen = session.display.empty()
                               ? "ウィンドウは一覧にも終了の対象にもなりません。"
                               : "X11 のプログラム（XWayland）のウィンドウだけが見えます。";
  return reason + jp(seen);
}

}  // namespace

std::string gnome_extension_advice() {
  return jp(
      "有効にするには、ログインし直してから端末で "
      "gnome-extensions enable zorvek-windows@zorvek を実行してください"
      "（GNOME 43・44 では "
      "zorvek-windows-legacy@zorvek。「拡張機能」アプリからも有効にできます）。");
}

Choice choose_window_system(const Session& session,
                            const std::function<bool(WindowSystemKind)>& answers) {
  // An explicit "x11" wins over WAYLAND_DISPLAY; any other type counts as Wayland only with
  // WAYLAND_DISPLAY set, e.g. "tty" plus "wayland-0".
  const bool wayland = session.session_type == "wayland" ||
                       (session.session_type != "x11" && !session.wayland_display.empty());
  if (!wayland) return {WindowSystemKind::x11, {}};
  for (const WindowSystemKind kind :
       {WindowSystemKind::wlroots, WindowSystemKind::kwin, WindowSystemKind::gnome}) {
    if (answers(kind)) return {kind, {}};
  }
  return {WindowSystemKind::x11, x11_only_notice(session)};
}

Session current_session() {
  return {env("XDG_SESSION_TYPE"), env("WAYLAND_DISPLAY"), env("DISPLAY"),
          env("XDG_CURRENT_DESKTOP")};
}

}  // namespace zorvek
