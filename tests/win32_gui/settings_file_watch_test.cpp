// The watch on joutai.INI: what others do to the file reaches the message loop, what they do to
// other files beside it does not.
#include "platform/win32/settings_file_watch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace zorvek {
namespace {

namespace fs = std::filesystem;

constexpr UINT kChanged = WM_APP + 7;

// A fresh folder of its own under the temporary folder, removed afterwards.
class Folder {
 public:
  Folder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    path_ = fs::path(temp) / (L"zorvek-watch-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++made_));
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  static inline int made_ = 0;
  fs::path path_;
};

void write(const fs::path& file, const std::string& bytes) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << file;
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

// Whether kChanged reaches window within wait, the message loop running meanwhile.
bool told(HWND window, std::chrono::milliseconds wait) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(wait.count());
  for (;;) {
    MSG msg{};
    while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
      if (msg.message == kChanged) return true;
      DispatchMessageW(&msg);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
  }
}

class Window {
 public:
  Window()
      : hwnd_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr)) {}
  ~Window() { DestroyWindow(hwnd_); }
  HWND get() const { return hwnd_; }

 private:
  HWND hwnd_;
};

TEST(Win32SettingsFileWatch, ChangesToTheFileReachTheMessageLoopAndOthersDoNot) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& ini)> change;
    bool tells;
  };
  const Case cases[] = {
      {"written in place", [](const fs::path& ini) { write(ini, "[a]\r\nb=1\r\n"); }, true},
      {"replaced by a rename",
       [](const fs::path& ini) {
         write(ini.parent_path() / L"joutai.INI.tmp.1", "[a]\r\n");
         MoveFileExW((ini.parent_path() / L"joutai.INI.tmp.1").c_str(), ini.c_str(),
                     MOVEFILE_REPLACE_EXISTING);
       },
       true},
      {"replaced as our saves do",
       [](const fs::path& ini) {
         write(ini.parent_path() / L"new", "[a]\r\n");
         ReplaceFileW(ini.c_str(), (ini.parent_path() / L"new").c_str(), nullptr, 0, nullptr,
                      nullptr);
       },
       true},
      {"removed", [](const fs::path& ini) { DeleteFileW(ini.c_str()); }, true},
      {"written under its name in other letter case",
       [](const fs::path& ini) { write(ini.parent_path() / L"JOUTAI.ini", "[a]\r\n"); }, true},
      {"the log beside it written",
       [](const fs::path& ini) { write(ini.parent_path() / L"zorvek.log", "switched\r\n"); },
       false},
      {"a file whose name begins with the file's",
       [](const fs::path& ini) { write(ini.parent_path() / L"joutai.INI.lock", ""); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    const fs::path ini = folder.path() / L"joutai.INI";
    write(ini, "[system]\r\n");
    Window window;
    Win32SettingsFileWatch watch(ini, window.get(), kChanged);
    ASSERT_TRUE(watch.watching());
    c.change(ini);
    EXPECT_EQ(told(window.get(), std::chrono::milliseconds(c.tells ? 3000 : 700)), c.tells);
  }
}

TEST(Win32SettingsFileWatch, NothingIsPostedOnceTheWatchIsGone) {
  Folder folder;
  const fs::path ini = folder.path() / L"joutai.INI";
  write(ini, "[system]\r\n");
  Window window;
  {
    Win32SettingsFileWatch watch(ini, window.get(), kChanged);
    ASSERT_TRUE(watch.watching());
  }
  write(ini, "[a]\r\n");
  EXPECT_FALSE(told(window.get(), std::chrono::milliseconds(700)));
}

TEST(Win32SettingsFileWatch, AFolderThatIsNotThereIsNotWatched) {
  Folder folder;
  Window window;
  Win32SettingsFileWatch watch(folder.path() / L"gone" / L"joutai.INI", window.get(), kChanged);
  EXPECT_FALSE(watch.watching());
}

}  // namespace
}  // namespace zorvek
