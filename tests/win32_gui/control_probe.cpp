// Tells a desktop test where the controls of Zorvek's main window are, read from outside as a
// screen reader would: by the control's name.
//
//   control_probe line NAME TEXT   the screen centre of the line TEXT of the list named NAME
//   control_probe centre NAME      the screen centre of the control named NAME
//   control_probe lines NAME       the list's lines, one a line (of a list box, or of a drop-down
//                                  list, named by its text)
//   control_probe window TITLE     shows a window titled TITLE until it is closed
//   control_probe message [TITLE]  the text of Zorvek's message box (or of its dialog TITLE)
//   control_probe answer ID [TITLE]
//                                  presses the box's button ID (1 OK, 6 はい, 7 いいえ)
//
// Prints (UTF-8) "x y" (or the lines, or the text) and ends with 0; 1 when not found.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/wide_text.h"

namespace {

struct Search {
  std::wstring name;
  HWND found = nullptr;
};

BOOL CALLBACK match(HWND control, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  // Asked of the control itself: GetWindowText reads only captions across processes.
  wchar_t text[512] = {};
  SendMessageW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  if (search->name == text) {
    search->found = control;
    return FALSE;
  }
  return TRUE;
}

bool is_combo_box(HWND control) {
  wchar_t kind[16] = {};
  GetClassNameW(control, kind, 16);
  return lstrcmpiW(kind, L"ComboBox") == 0;
}

std::wstring line_text(HWND list, int i) {
  const bool combo = is_combo_box(list);
  const LRESULT length =
      SendMessageW(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (length < 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
               reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

int show_window(const std::wstring& title) {
  WNDCLASSW kind{};
  kind.lpfnWndProc = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wparam, lparam);
  };
  kind.hInstance = GetModuleHandleW(nullptr);
  kind.lpszClassName = L"ZorvekProbeWindow";
  RegisterClassW(&kind);
  CreateWindowExW(0, kind.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                  300, 120, nullptr, nullptr, kind.hInstance, nullptr);
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

int message_box(const std::wstring& what, const wchar_t* button, const wchar_t* title) {
  HWND box = FindWindowW(L"#32770", title);
  if (box == nullptr || !IsWindowVisible(box)) return 1;
  if (what == L"message") {
    // The text is the box's static control, the one without an id of its own.
    HWND text = GetDlgItem(box, 0xFFFF);
    if (text == nullptr) return 1;
    wchar_t message[4096] = {};
    SendMessageW(text, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(message));
    std::printf("%s\n", zorvek::win32::wide_to_utf8(message).c_str());
    return 0;
  }
  const int id = _wtoi(button);
  HWND pressed = GetDlgItem(box, id);
  if (pressed == nullptr) return 1;
  // Posted: the probe does not wait for the box's program.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(pressed));
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && argv[1] == std::wstring(L"message")) {
    return message_box(argv[1], nullptr, argc > 2 ? argv[2] : L"Zorvek");
  }
  if (argc < 3) return 2;
  const std::wstring what = argv[1];
  if (what == L"window") return show_window(argv[2]);
  if (what == L"answer") return message_box(what, argv[2], argc > 3 ? argv[3] : L"Zorvek");
  HWND main = FindWindowW(L"Zorvek.main_frm", nullptr);
  if (main == nullptr) return 1;
  Search search{argv[2]};
  EnumChildWindows(main, match, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return 1;
  HWND control = search.found;
  if (what == L"centre") {
    RECT box{};
    GetWindowRect(control, &box);
    std::printf("%ld %ld\n", (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    return 0;
  }
  const int count = static_cast<int>(
      SendMessageW(control, is_combo_box(control) ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  if (what == L"lines") {
    for (int i = 0; i < count; ++i)
      std::printf("%s\n", zorvek::win32::wide_to_utf8(line_text(control, i)).c_str());
    return 0;
  }
  if (what == L"line" && argc == 4) {
    const std::wstring wanted = argv[3];
    for (int i = 0; i < count; ++i) {
      if (line_text(control, i) != wanted) continue;
      SendMessageW(control, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
      RECT line{};
      SendMessageW(control, LB_GETITEMRECT, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(&line));
      POINT centre{(line.left + line.right) / 2, (line.top + line.bottom) / 2};
      ClientToScreen(control, &centre);
      std::printf("%ld %ld\n", centre.x, centre.y);
      return 0;
    }
  }
  return 1;
}
