// Tells a desktop test where the controls of Zorvek's main window are, read from outside as a
// screen reader would: by the control's name.
//
//   control_probe line NAME TEXT   the screen centre of the line TEXT of the list named NAME
//   control_probe centre NAME      the screen centre of the control named NAME
//   control_probe lines NAME       the list's lines, one a line
//
// Names and texts are UTF-8. Prints "x y" (or the lines) and ends with 0; 1 when not found.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::wstring wide(const char* utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
  text.resize(static_cast<std::size_t>(length > 0 ? length - 1 : 0));
  return text;
}

std::string utf8(const std::wstring& text) {
  const int size = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), bytes, nullptr, nullptr);
  return out;
}

struct Search {
  std::wstring name;
  HWND found = nullptr;
};

BOOL CALLBACK match(HWND control, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  wchar_t text[512] = {};
  GetWindowTextW(control, text, 512);
  if (search->name == text) {
    search->found = control;
    return FALSE;
  }
  return TRUE;
}

std::wstring line_text(HWND list, int i) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (length < 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string what = argv[1];
  HWND main = FindWindowW(L"Zorvek.main_frm", nullptr);
  if (main == nullptr) return 1;
  Search search{wide(argv[2])};
  EnumChildWindows(main, match, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return 1;
  HWND control = search.found;
  if (what == "centre") {
    RECT box{};
    GetWindowRect(control, &box);
    std::printf("%ld %ld\n", (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    return 0;
  }
  const int count = static_cast<int>(SendMessageW(control, LB_GETCOUNT, 0, 0));
  if (what == "lines") {
    for (int i = 0; i < count; ++i) std::printf("%s\n", utf8(line_text(control, i)).c_str());
    return 0;
  }
  if (what == "line" && argc == 4) {
    const std::wstring wanted = wide(argv[3]);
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
