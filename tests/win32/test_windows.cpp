// Real top-level windows for the Windows tests and benchmarks. Each window appends its title and a
// line end (UTF-8) to the record file when it is asked to close.
//
//   test_windows RECORD [--hung] WINDOW...
//   WINDOW: --shown TITLE | --hidden TITLE | --ignore TITLE | --many N PREFIX
//
// --ignore makes a shown window that records the request and stays; --many makes N hidden windows
// titled PREFIX[000] ... PREFIX[N-1], so that no title holds another's number. --hung: once the
// windows are made, the program never reads its messages again, as a program stuck in a long
// computation.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring record_file;
int open_windows = 0;

constexpr wchar_t kClass[] = L"ZorvekTestWindow";
constexpr LONG_PTR kIgnoresClose = 1;

void record(HWND window) {
  wchar_t title[16384];
  const int length = InternalGetWindowText(window, title, 16384);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, title, length, nullptr, 0, nullptr, nullptr);
  std::string line(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, title, length, line.data(), bytes, nullptr, nullptr);
  line += '\n';
  HANDLE file =
      CreateFileW(record_file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CLOSE:
      record(window);
      if (GetWindowLongPtrW(window, GWLP_USERDATA) != kIgnoresClose) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      if (--open_windows == 0) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, w, l);
  }
}

void make(const std::wstring& title, bool shown, bool ignores_close) {
  HWND window =
      CreateWindowExW(0, kClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                      200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return;
  ++open_windows;
  if (ignores_close) SetWindowLongPtrW(window, GWLP_USERDATA, kIgnoresClose);
  if (shown) ShowWindow(window, SW_SHOWNOACTIVATE);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  record_file = argv[1];
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClass;
  RegisterClassW(&window_class);
  bool hung = false;
  for (int i = 2; i < argc; ++i) {
    const std::wstring option = argv[i];
    if (option == L"--hung") {
      hung = true;
    } else if (option == L"--many" && i + 2 < argc) {
      const int count = _wtoi(argv[i + 1]);
      for (int k = 0; k < count; ++k) {
        wchar_t number[16];
        swprintf(number, 16, L"[%03d]", k);
        make(argv[i + 2] + std::wstring(number), false, false);
      }
      i += 2;
    } else if (i + 1 < argc) {
      make(argv[i + 1], option != L"--hidden", option == L"--ignore");
      ++i;
    } else {
      return 2;
    }
  }
  if (hung) {
    for (;;) Sleep(INFINITE);
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
