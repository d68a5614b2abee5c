#include "platform/win32/win32_window_system.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/gone_by_listing.h"
#include "platform/win32/wide_text.h"
#include "platform/window_title.h"
#include "text/title_match.h"

namespace zorvek {

namespace {

HWND handle(WindowId id) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id));
}

WindowId id_of(HWND window) {
  return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window));
}

BOOL CALLBACK collect(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

// Every UTF-16 unit gives at least one CP932 byte except a surrogate pair, which gives one "?":
// twice the byte limit in units is always enough, however long the title is.
constexpr int kTitleUnits = 2 * static_cast<int>(kMaxTitleBytes) + 2;

std::string title_of(HWND window) {
  // InternalGetWindowText reads the text the system keeps for the window and never sends
  // WM_GETTEXT: GetWindowTextW sends it to windows of this process, and a window whose thread
  // does not answer would hold the listing, and with it the program, for good.
  wchar_t text[kTitleUnits + 1];
  const int length = InternalGetWindowText(window, text, kTitleUnits + 1);
  if (length <= 0) return {};
  return window_title_from_utf8(win32::wide_to_utf8({text, static_cast<std::size_t>(length)}));
}

// The hidden input method windows the system gives each thread that has windows: this program's
// own are no window of its user's, to list or to close. Other programs' are listed as any hidden
// window is. Only a window of such a title is asked for its process, which keeps the listing quick.
bool own_input_method_window(HWND window, const std::string& title) {
  if (title != "Default IME" && title != "MSCTFIME UI") return false;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId();
}

}  // namespace

std::vector<TopLevelWindow> Win32WindowSystem::top_level_windows() {
  std::vector<HWND> handles;
  EnumWindows(collect, reinterpret_cast<LPARAM>(&handles));
  std::vector<TopLevelWindow> windows;
  windows.reserve(handles.size());
  for (HWND window : handles) {
    // No process ids: nothing here needs them (the program's own windows are known by their
    // thread when asked to close), and one more call per window would make a listing of hundreds
    // of windows markedly slower where each call is a round trip to a server (Wine).
    std::string title = title_of(window);
    if (title.empty() && IsWindow(window) == FALSE) continue;  // gone meanwhile
    if (own_input_method_window(window, title)) continue;
    windows.push_back({id_of(window), std::move(title), {}, 0});
  }
  return windows;
}

bool Win32WindowSystem::request_close(WindowId id) {
  HWND window = handle(id);
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (thread == 0) return false;
  asked_[id] = {IsWindowVisible(window) != FALSE, IsIconic(window) != FALSE};
  if (thread == GetCurrentThreadId()) {
    // The window procedure is called directly: the program's own window cannot hang it.
    SendMessageW(window, WM_CLOSE, 0, 0);
    return true;
  }
  if (PostMessageW(window, WM_CLOSE, 0, 0) == FALSE) {
    asked_.erase(id);
    return false;
  }
  return true;
}

bool Win32WindowSystem::gone(WindowId id) const {
  HWND window = handle(id);
  if (IsWindow(window) == FALSE) return true;
  const auto asked = asked_.find(id);
  if (asked == asked_.end()) return false;
  if (asked->second.shown && IsWindowVisible(window) == FALSE) return true;
  return asked->second.shown && !asked->second.minimised && IsIconic(window) != FALSE;
}

std::vector<WindowId> Win32WindowSystem::gone_windows(const std::vector<WindowId>& ids,
                                                      std::chrono::milliseconds timeout) {
  std::vector<WindowId> gone_now = gone_by_listing(ids, timeout, [&] {
    std::optional<std::vector<WindowId>> open{std::in_place};
    for (const WindowId id : ids) {
      if (!gone(id)) open->push_back(id);
    }
    return open;
  });
  for (const WindowId id : gone_now) asked_.erase(id);
  return gone_now;
}

}  // namespace zorvek
