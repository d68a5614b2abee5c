// Under Wine (or Windows): the Win32 window system and shell against real windows of the
// test_windows program and a file type registered for the record_open program.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/codec.h"
#include "platform/fake/fake_check_item.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_prompts.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_window_system.h"
#include "switch/launch_entry.h"
#include "switch/switch_steps.h"
#include "test_programs.h"
#include "text/cp932.h"
#include "text/title_match.h"

namespace zorvek {
namespace {

using namespace std::chrono_literals;
using testing::read_lines;
using testing::TempFolder;
using testing::wait_until;
using testing::wide;
using testing::WindowProgram;

// Titles of this run start with this, apart from whatever else is on the desktop.
const std::string kPrefix = "zvk" + std::to_string(GetCurrentProcessId()) + " ";

// kPrefix is plain ASCII, so it compares the same in the CP932 titles the backend gives; the
// backend's order is kept.
std::vector<TopLevelWindow> ours(WindowSystem& windows) {
  std::vector<TopLevelWindow> found;
  for (TopLevelWindow& w : windows.top_level_windows()) {
    if (w.title.starts_with(kPrefix)) found.push_back(std::move(w));
  }
  return found;
}

// Polls every 20 ms for up to 20 s; found keeps the last listing even when the count was never
// reached, so callers check the size themselves.
std::vector<TopLevelWindow> wait_for_ours(WindowSystem& windows, std::size_t count) {
  std::vector<TopLevelWindow> found;
  wait_until([&] { return (found = ours(windows)).size() >= count; });
  return found;
}

// Titles come back in CP932, so the UTF-8 name goes through jp first; the pointer is into windows
// and lives only as long as that vector.
const TopLevelWindow* titled(const std::vector<TopLevelWindow>& windows, const std::string& utf8) {
  const auto it = std::find_if(windows.begin(), windows.end(),
                               [&](const TopLevelWindow& w) { return w.title == jp(utf8); });
  return it == windows.end() ? nullptr : &*it;
}

TEST(Win32WindowSystem, ListsEveryWindowWithItsCp932Title) {
  TempFolder folder;
  std::string ten_kb = kPrefix + "長";
  // Each of these characters takes two bytes in CP932, so the title runs to about 10 KB, far over
  // kMaxTitleBytes, and the listing has to cut it.
  for (int i = 0; i < 5000; ++i) ten_kb += "あ";
  const WindowProgram program(
      folder.path() + L"\\record",
      {L"--shown", wide(kPrefix + "日本語の窓 ①"), L"--hidden", wide(kPrefix + "隠れた窓"),
       L"--shown", wide(kPrefix + "😀한"), L"--shown", wide(ten_kb)});
  Win32WindowSystem windows;
  const std::vector<TopLevelWindow> listed = wait_for_ours(windows, 4);
  ASSERT_EQ(listed.size(), 4u);

  EXPECT_NE(titled(listed, kPrefix + "日本語の窓 ①"), nullptr);
  EXPECT_NE(titled(listed, kPrefix + "隠れた窓"), nullptr) << "hidden windows are listed too";
  // One "?" per character CP932 cannot hold, a character beyond the BMP included.
  EXPECT_NE(titled(listed, kPrefix + "??"), nullptr);
  const std::string full = jp(ten_kb);
  // Picks the listed title that is a start of the full CP932 text and longer than kPrefix plus the
  // two bytes of its first character; no other title here starts that way.
  const auto cut = std::find_if(listed.begin(), listed.end(), [&](const TopLevelWindow& w) {
    return full.starts_with(w.title) && w.title.size() > kPrefix.size() + 2;
  });
  ASSERT_NE(cut, listed.end());
  // One byte short of kMaxTitleBytes is allowed: when the limit falls inside a two-byte character,
  // the whole character is left out.
  EXPECT_GE(cut->title.size(), kMaxTitleBytes - 1);
  EXPECT_LE(cut->title.size(), kMaxTitleBytes);
  EXPECT_TRUE(cp932::is_boundary(full, cut->title.size())) << "never half a character";
}

// Every thread with a window gets the system's hidden input method windows: this program's own
// are nothing its user could mean to close.
TEST(Win32WindowSystem, ThisProgramsInputMethodWindowsAreNotListed) {
  // This window makes sure the thread has a window of its own; its title lets wait_for_ours tell
  // when the listing has caught up.
  HWND window = CreateWindowExW(0, L"STATIC", wide(kPrefix + "入力").c_str(), WS_OVERLAPPEDWINDOW,
                                0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  Win32WindowSystem windows;
  wait_for_ours(windows, 1);
  for (const TopLevelWindow& w : windows.top_level_windows()) {
    DWORD process = 0;
    // A WindowId holds the HWND value, so it turns back into a handle to ask which process owns
    // the window.
    GetWindowThreadProcessId(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(w.id)), &process);
    // Only this process's windows are checked; other programs' input method windows may be listed.
    if (process != GetCurrentProcessId()) continue;
    EXPECT_NE(w.title, "Default IME");
    EXPECT_NE(w.title, "MSCTFIME UI");
  }
  DestroyWindow(window);
}

// A window of another thread of this program that has stopped reading its messages: asking the
// window for its title would wait for that thread for good.
TEST(Win32WindowSystem, ListingIsNotHeldByAWindowWhoseThreadIsStuck) {
  // Manual-reset events: made tells this thread the window exists, release lets the window's
  // thread go on and destroy it.
  HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread stuck([&] {
    HWND window =
        CreateWindowExW(0, L"STATIC", wide(kPrefix + "止まったスレッド").c_str(),
                        WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    SetEvent(made);
    // The window's thread waits here without reading messages, so anything sent to its window
    // waits as long.
    WaitForSingleObject(release, INFINITE);
    DestroyWindow(window);
  });
  WaitForSingleObject(made, INFINITE);
  // Listing on its own thread turns a hang into a timeout instead of blocking the whole test.
  auto listing = std::async(std::launch::async, [] {
    Win32WindowSystem windows;
    return ours(windows);
  });
  const bool listed = listing.wait_for(5s) == std::future_status::ready;
  EXPECT_TRUE(listed);
  SetEvent(release);  // lets a stuck listing end too
  stuck.join();
  // The result is taken only when ready; the stuck window must still be listed with its title.
  if (listed) {
    const std::vector<TopLevelWindow> windows = listing.get();
    EXPECT_NE(titled(windows, kPrefix + "止まったスレッド"), nullptr);
  }
  CloseHandle(made);
  CloseHandle(release);
}

TEST(Win32WindowSystem, ListsTheTopOfTheZOrderFirst) {
  TempFolder folder;
  const WindowProgram program(folder.path() + L"\\record",
                              {L"--shown", wide(kPrefix + "A"), L"--shown", wide(kPrefix + "B")});
  Win32WindowSystem windows;
  const std::vector<TopLevelWindow> listed = wait_for_ours(windows, 2);
  ASSERT_EQ(listed.size(), 2u);
  // Raising A, then B, then A again: each time the one raised must come first within 5 s, so the
  // order follows raising and not the order the windows were made in.
  for (const std::string raised : {"A", "B", "A"}) {
    const TopLevelWindow* top = titled(listed, kPrefix + raised);
    ASSERT_NE(top, nullptr);
    // The id is the HWND; the window goes to the top without taking activation.
    SetWindowPos(reinterpret_cast<HWND>(top->id), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(wait_until([&] { return ours(windows).front().title == jp(kPrefix + raised); }, 5s))
        << raised;
  }
}

// A switch that closes, among windows of two programs, exactly those its entries reach: each entry
// the first matching window not asked before, hidden ones included; a window that ignores the
// request and one whose program never reads its messages are waited for, together, no longer than
// the bound.
TEST(Win32WindowSystem, SwitchClosesExactlyTheWindowsItsEntriesReach) {
  TempFolder folder;
  const std::wstring record = folder.path() + L"\\record";
  // Five windows here and one in the hung program make the six waited for below.
  const WindowProgram program(
      record, {L"--shown", wide(kPrefix + "文書 1"), L"--shown", wide(kPrefix + "文書 2"),
               L"--shown", wide(kPrefix + "別の窓"), L"--hidden", wide(kPrefix + "常駐"),
               L"--ignore", wide(kPrefix + "無視する窓")});
  // Its own record file: the hung program never handles WM_CLOSE, so it writes nothing and the
  // main record holds only the first program's windows.
  const WindowProgram hung(folder.path() + L"\\hung",
                           {L"--hung", L"--hidden", wide(kPrefix + "固まった窓")});
  Win32WindowSystem windows;
  ASSERT_EQ(wait_for_ours(windows, 6).size(), 6u);

  FakeCheckItem log_off(false);
  FakePrompts prompts;
  FakeClock clock(2026, 1, 2, 3, 4, 5);
  Win32Shell shell;
  SwitchTarget target{"env", {}, {}};
  // Each entry takes the first matching window not asked before: the two "文書" entries take both
  // documents, "常駐" the hidden one, "無視する" the window that records the request and stays, "固まった"
  // the hung program's window, and "ない窓" matches nothing.
  for (const char* entry : {"文書", "文書", "常駐", "無視する", "固まった", "ない窓"}) {
    // Every entry carries kPrefix, so only this run's windows can match.
    target.kill.push_back(jp(kPrefix + entry));
  }
  const auto start = std::chrono::steady_clock::now();
  const SwitchReport report = run_switch({log_off, windows, shell, prompts, clock}, target);
  const auto took = std::chrono::steady_clock::now() - start;
  // Both windows that stay are waited for together, so the whole switch takes about one
  // kCloseWait.
  EXPECT_LT(took, kCloseWait + 1500ms) << "a window that never answers holds nothing";

  std::vector<CloseOutcome> outcomes;
  for (const KillReport& k : report.kills) outcomes.push_back(k.outcome);
  EXPECT_EQ(outcomes,
            (std::vector<CloseOutcome>{CloseOutcome::closed, CloseOutcome::closed,
                                       CloseOutcome::closed, CloseOutcome::still_open,
                                       CloseOutcome::still_open, CloseOutcome::no_match}));
  // Sorted because the order of requests is not what this checks; the hung window and "別の窓" were
  // never recorded.
  std::vector<std::string> asked = read_lines(record);
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{kPrefix + "常駐", kPrefix + "文書 1",
                                             kPrefix + "文書 2", kPrefix + "無視する窓"}));
  const std::vector<TopLevelWindow> left = ours(windows);
  EXPECT_NE(titled(left, kPrefix + "別の窓"), nullptr);
  EXPECT_NE(titled(left, kPrefix + "無視する窓"), nullptr);
  EXPECT_NE(titled(left, kPrefix + "固まった窓"), nullptr);
  EXPECT_EQ(left.size(), 3u);
}

// The program's own windows: one that is destroyed on WM_CLOSE and one that hides (as the main
// window goes to the tray). Each gets the request before request_close returns, and is gone at
// once.
LRESULT CALLBACK own_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  // Only WM_CLOSE is handled here; the user data points at the test's array, whose first slot
  // counts requests and whose second chooses hiding over destroying.
  if (message != WM_CLOSE) return DefWindowProcW(window, message, w, l);
  auto* closes = reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  ++closes[0];
  if (closes[1] != 0) {
    ShowWindow(window, SW_HIDE);
  } else {
    DestroyWindow(window);
  }
  return 0;
}

TEST(Win32WindowSystem, OwnWindowsGetTheRequestInProcess) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = own_procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"ZorvekOwnTestWindow";
  RegisterClassW(&window_class);
  Win32WindowSystem windows;
  // Once with a window destroyed on WM_CLOSE, once with one that only hides.
  for (const int hides : {0, 1}) {
    int closes[2] = {0, hides};
    HWND own = CreateWindowExW(0, window_class.lpszClassName, L"own", WS_OVERLAPPEDWINDOW, 0, 0,
                               100, 100, nullptr, nullptr, window_class.hInstance, nullptr);
    ASSERT_NE(own, nullptr);
    SetWindowLongPtrW(own, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(closes));
    ShowWindow(own, SW_SHOWNOACTIVATE);
    const WindowId id = reinterpret_cast<std::uintptr_t>(own);
    // closes[0] being 1 right after this returns shows the window got the request within the call
    // itself.
    EXPECT_TRUE(windows.request_close(id));
    EXPECT_EQ(closes[0], 1) << hides;
    // A destroyed window and a hidden one both count as gone at once, with no wait.
    EXPECT_EQ(windows.gone_windows({id}, 0ms), std::vector<WindowId>{id}) << hides;
    // The hidden window still exists and its user data points at closes, which ends with this
    // pass, so it is destroyed here.
    if (hides != 0) DestroyWindow(own);
  }
}

// record_open.exe registered for a file type of its own in the prefix, as a user's application
// would be.
class Win32ShellTest : public ::testing::Test {
 protected:
  // The environment variable tells record_open where to append; the .zvkt type opens with
  // record_open.exe given the file as "%1".
  void SetUp() override {
    record_ = folder_.path() + L"\\opened";
    SetEnvironmentVariableW(L"ZORVEK_RECORD_OPEN", record_.c_str());
    const std::wstring command = L"\"" + testing::program_folder() + L"record_open.exe\" \"%1\"";
    set_value(L".zvkt", L"ZorvekTest.Document");
    set_value(L"ZorvekTest.Document\\shell\\open\\command", command);
  }
  void TearDown() override {
    // Both keys go after each test, so the file type does not outlive it.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".zvkt");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"ZorvekTest.Document");
  }

  // Sets the key's default value, unnamed, as REG_SZ; the size counts the closing null character.
  static void set_value(const std::wstring& key, const std::wstring& value) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
  }

  // A file in a new folder under the test's own; its CP932 path.
  std::string make_file(const std::string& folder, const std::string& name) {
    const std::wstring dir = folder_.path() + L"\\" + wide(folder);
    CreateDirectoryW(dir.c_str(), nullptr);
    const HANDLE file = CreateFileW((dir + L"\\" + wide(name)).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(file);
    // Returned in CP932 with backslashes, as entries are written.
    return jp(testing::wide_to_utf8(dir) + "\\" + name);
  }

  TempFolder folder_;
  std::wstring record_;
};

TEST_F(Win32ShellTest, OpensAFileWithItsApplicationInTheEntrysFolder) {
  const std::string entry = make_file("開く 試験", "文書.zvkt");
  Win32Shell shell;
  FakePrompts prompts;
  EXPECT_EQ(launch_entry(shell, prompts, entry), OpenResult::ok);
  // record_open writes its working folder and then its one argument, so two lines mean it has run.
  ASSERT_TRUE(wait_until([&] { return read_lines(record_).size() >= 2; }));
  const std::vector<std::string> opened = read_lines(record_);
  // The working folder is the entry's path up to its last backslash.
  EXPECT_EQ(jp(opened[0]), entry.substr(0, entry.rfind('\\'))) << "working folder";
  EXPECT_EQ(jp(opened[1]), entry);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Win32ShellTest, FailuresAreToldApart) {
  const std::string other_type = make_file("種類", "名前.zvkq");
  const std::string folder = codec::to_cp932(testing::wide_to_utf8(folder_.path()));
  // The prompt is this text with the entry's path after it.
  const std::string missing_message = jp("ファイルが見あたらないんだけど．．．\n");
  struct Case {
    std::string entry;
    OpenResult result;
  };
  // Three missing paths give not_found; the .zvkq file exists but no application is registered for
  // its type.
  const Case cases[] = {
      {folder + "\\ない.zvkt", OpenResult::not_found},
      {folder + jp("\\ないフォルダ\\文書.zvkt"), OpenResult::not_found},
      // Where a name held a character CP932 cannot hold: no file has "?" in its name.
      {folder + "\\?.zvkt", OpenResult::not_found},
      {other_type, OpenResult::no_application},
  };
  Win32Shell shell;
  for (const Case& c : cases) {
    FakePrompts prompts;
    EXPECT_EQ(launch_entry(shell, prompts, c.entry), c.result) << c.entry;
    // Only not_found shows a prompt; no_application shows none.
    if (c.result == OpenResult::not_found) {
      ASSERT_EQ(prompts.shown().size(), 1u) << c.entry;
      EXPECT_EQ(prompts.shown()[0].text, missing_message + c.entry);
    } else {
      EXPECT_TRUE(prompts.shown().empty()) << c.entry;
    }
  }
  // No case may start record_open, so its record stays empty.
  EXPECT_TRUE(read_lines(record_).empty()) << "nothing was started";
}

TEST_F(Win32ShellTest, StartsAProgramInItsOwnFolder) {
  // The entry is the program itself, not a document, so it starts directly.
  const std::string program =
      codec::to_cp932(testing::wide_to_utf8(testing::program_folder())) + "record_open.exe";
  Win32Shell shell;
  FakePrompts prompts;
  EXPECT_EQ(launch_entry(shell, prompts, program), OpenResult::ok);
  ASSERT_TRUE(wait_until([&] { return !read_lines(record_).empty(); }));
  // Its working folder is the program's own folder: the path up to the last backslash.
  EXPECT_EQ(jp(read_lines(record_)[0]), program.substr(0, program.rfind('\\')));
}

}  // namespace
}  // namespace zorvek
