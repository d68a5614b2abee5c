// The Win32 adapters over real controls: what the logic reads back is what it put in, and the
// message boxes speak Japanese whatever the language of Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/win32/gui_text.h"
#include "platform/win32/win32_list_box.h"
#include "platform/win32/win32_menu_items.h"
#include "platform/win32/win32_prompts.h"
#include "platform/win32/win32_selector.h"

namespace zorvek {
namespace {

class Control {
 public:
  // WS_CHILD without WS_VISIBLE keeps the control hidden. It still answers every message the
  // adapters send it.
  Control(const wchar_t* kind, DWORD style)
      : hwnd_(CreateWindowExW(0, kind, L"", WS_CHILD | style, 0, 0, 200, 200, parent(), nullptr,
                              GetModuleHandleW(nullptr), nullptr)) {}
  ~Control() { DestroyWindow(hwnd_); }
  HWND get() const { return hwnd_; }

 private:
  // A function-local static: the owner window is made on the first call, shared by every Control
  // in the process, and not destroyed here.
  static HWND parent() {
    static HWND window = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 300, 300,
                                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return window;
  }
  HWND hwnd_;
};

// Owner-draw together with LBS_HASSTRINGS still lets the box keep the strings, so LB_GETTEXT has
// something to return. LBS_EXTENDEDSEL lets the caret and the selection fall on different lines.
constexpr DWORD kListStyle =
    LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;

TEST(Win32ListBox, EachLineComesBackWithTheBytesItWasGiven) {
  Control list(L"LISTBOX", kListStyle);
  Win32ListBox box(list.get());
  const std::vector<std::string> lines = {
      "Notepad",  jp("予定表 - メモ帳"),
      "\x81\x60",  // WAVE DASH, which Unicode mappings of CP932 disagree on
      "\x87\x40",  // NEC special: circled one
      "\xED\x40",  // NEC-selected IBM extension
      "abc\x81",   // half a character at the end
      "",
  };
  // Inserting at count() appends, so the lines keep the order of the vector.
  for (const std::string& line : lines) box.insert(box.count(), line);
  ASSERT_EQ(box.count(), static_cast<int>(lines.size()));
  for (int i = 0; i < box.count(); ++i) EXPECT_EQ(box.line(i), lines[i]) << i;
  box.replace(1, jp("会議"));
  EXPECT_EQ(box.line(1), jp("会議"));
  // The box holds CP932 bytes; converting them gives the wide text the control shows.
  EXPECT_EQ(win32::cp932_to_wide(box.line(1)), wjp("会議"));
  box.remove(0);
  EXPECT_EQ(box.line(0), jp("会議"));
}

TEST(Win32ListBox, ReplacingKeepsTheSelectionTheCurrentLineAndTheMark) {
  Control list(L"LISTBOX", kListStyle);
  Win32ListBox box(list.get());
  for (const char* line : {"a", "b", "c"}) box.insert(box.count(), line);
  // Selection, caret and mark are put on different lines, so a replace that lost or moved any one
  // of them would be caught.
  box.set_selected(1, true);
  box.set_current(2);
  box.set_marked(1, true);
  box.replace(1, "B");
  EXPECT_TRUE(box.selected(1));
  EXPECT_FALSE(box.selected(0));
  EXPECT_FALSE(box.selected(2));
  EXPECT_EQ(box.current(), 2);
  EXPECT_TRUE(box.marked(1));
  EXPECT_EQ(box.line(1), "B");
}

TEST(Win32ListBox, AListHasNoCurrentLineUntilOneIsMadeCurrent) {
  // A Win32 list box always has a caret; a search that starts after the current line would skip
  // the first line of a fresh list.
  Control list(L"LISTBOX", kListStyle);
  Win32ListBox box(list.get());
  EXPECT_EQ(box.current(), -1);
  for (const char* line : {"a", "b", "c"}) box.insert(box.count(), line);
  EXPECT_EQ(box.current(), -1);
  box.set_current(1);
  EXPECT_EQ(box.current(), 1);
  box.clear();
  box.insert(0, "x");
  EXPECT_EQ(box.current(), -1);
  // Selecting a line also makes it the current one.
  box.set_selected(0, true);
  EXPECT_EQ(box.current(), 0);
}

TEST(Win32ListBox, EveryChangeToTheLinesIsTold) {
  Control list(L"LISTBOX", kListStyle);
  Win32ListBox box(list.get());
  int changes = 0;
  box.on_change([&] { ++changes; });
  // Insert, replace, remove and clear are told once each. The clear comes after the only line is
  // gone and is still counted.
  box.insert(0, "a");
  box.replace(0, "b");
  box.remove(0);
  box.clear();
  EXPECT_EQ(changes, 4);
  // A selection change on a list with no lines is not a change to the lines.
  box.set_selected(0, false);
  EXPECT_EQ(changes, 4);
}

TEST(Win32Selector, TheCurrentEntryGivesItsOwnBytesAndTypedTextGoesThroughTheCodec) {
  // CBS_DROPDOWN gives the combo box an edit field, so its text can differ from every entry.
  Control combo(L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL);
  Win32Selector selector(combo.get());
  selector.append("\x81\x60");
  selector.append(jp("仕事"));
  selector.set_current_index(0);
  EXPECT_TRUE(selector.shows_current());
  EXPECT_EQ(selector.text(), "\x81\x60");
  // Setting the text directly stands in for the user typing into the edit field.
  SetWindowTextW(combo.get(), wjp("遊び").c_str());
  EXPECT_FALSE(selector.shows_current());
  EXPECT_EQ(selector.text(), jp("遊び"));
  selector.set_current_index(-1);
  EXPECT_EQ(selector.current_index(), -1);
  EXPECT_EQ(selector.text(), "");
  selector.remove(0);
  EXPECT_EQ(selector.count(), 1);
  EXPECT_EQ(selector.line(0), jp("仕事"));
}

// When the lookup fails, the zero-filled buffer gives an empty string; a caption longer than 255
// characters comes back cut short.
std::wstring item_caption(HMENU menu, int position) {
  wchar_t caption[256] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), caption, 256, MF_BYPOSITION);
  return caption;
}

TEST(Win32TrayMenu, EnvironmentItemsAreNamedWholeAndOnlyTheOneSwitchedToIsChecked) {
  HMENU menu = CreatePopupMenu();
  for (int i = 0; i < 5; ++i) AppendMenuW(menu, MF_STRING, 10 + i, L"fixed");
  // Environment items take command ids from 1000 upward, one per tag: tag 1 gets 1001. The five
  // fixed items keep positions 0 to 4, so the first environment item sits at position 5.
  Win32TrayMenu tray(menu, 1000);
  tray.append_environment("R&D", 0);
  tray.append_environment(jp("仕事"), 1);
  EXPECT_EQ(tray.count(), 7);
  // "&" would underline the next letter instead of showing.
  EXPECT_EQ(item_caption(menu, 5), L"R&&D");
  EXPECT_EQ(tray.tag_of(1001), 1);
  // Id 10 belongs to a fixed item, so it carries no tag.
  EXPECT_EQ(tray.tag_of(10), -1);

  tray.mark_environment(jp("仕事"));
  EXPECT_FALSE(GetMenuState(menu, 1000, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(menu, 1001, MF_BYCOMMAND) & MF_CHECKED);
  // Items made again (after a rename or a reload) keep the mark.
  tray.remove(6);
  EXPECT_EQ(tray.tag_of(1001), -1);
  tray.append_environment(jp("仕事"), 1);
  EXPECT_TRUE(GetMenuState(menu, 1001, MF_BYCOMMAND) & MF_CHECKED);
  tray.mark_environment("");
  EXPECT_FALSE(GetMenuState(menu, 1001, MF_BYCOMMAND) & MF_CHECKED);
  DestroyMenu(menu);
}

// Reads the buttons of the message box this thread shows, then answers No.
struct BoxReader {
  std::vector<std::wstring> captions;
  // The timer is killed at once, so it fires a single time, inside the message box's own modal
  // loop.
  static void CALLBACK read(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND box, LPARAM data) -> BOOL {
          wchar_t kind[16] = {};
          GetClassNameW(box, kind, 16);
          // Other top-level windows of this thread, such as the shared STATIC owner, are skipped.
          if (std::wstring(kind) != L"#32770") return TRUE;
          for (int button : {IDYES, IDNO, IDCANCEL}) {
            reinterpret_cast<BoxReader*>(data)->captions.push_back(
                window_text(GetDlgItem(box, button)));
          }
          // Posting IDNO closes the box as if "No" were pressed. Returning FALSE stops the search
          // at the first box.
          PostMessageW(box, WM_COMMAND, IDNO, 0);
          return FALSE;
        },
        reinterpret_cast<LPARAM>(current));
  }
  // The timer callback has no user-data argument, so the reader is reached through this static.
  static BoxReader* current;
};
BoxReader* BoxReader::current = nullptr;

TEST(Win32Prompts, TheQuestionHasJapaneseButtonsWhateverTheLanguageOfWindows) {
  BoxReader reader;
  BoxReader::current = &reader;
  // With no window, the timer's id is chosen by the system and passed to read, and KillTimer there
  // uses it.
  SetTimer(nullptr, 0, 200, BoxReader::read);
  // A null owner shows the box without a parent window.
  Win32Prompts prompts([] { return HWND{}; });
  EXPECT_EQ(prompts.ask_yes_no_cancel(jp("保存しますか？")), Answer::no);
  EXPECT_EQ(reader.captions,
            (std::vector<std::wstring>{wjp("はい(&Y)"), wjp("いいえ(&N)"), wjp("キャンセル")}));
}

}  // namespace
}  // namespace zorvek
