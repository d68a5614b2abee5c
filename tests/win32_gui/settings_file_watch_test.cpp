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

// A fresh folder of its own under the temporary folder, removed afterwards.
class Folder {
 public:
  // Each Folder gets its own name from the process id and a counter that is raised before use, so
  // the first is "-1". Two Folders in one run differ, and so do two test processes running at
  // once.
  Folder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    path_ = fs::path(temp) / (L"zorvek-watch-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++made_));
    // The throwing overload is used, so a folder that cannot be made ends the test with an
    // exception rather than letting it go on without one.
    fs::create_directories(path_);
  }
  ~Folder() {
    // The error_code overload keeps the destructor from throwing when removal fails, for instance
    // while a handle in the folder is still open.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  static inline int made_ = 0;
  fs::path path_;
};

void write(const fs::path& file, const std::string& bytes) {
  // CREATE_ALWAYS truncates a file that is there and makes one that is not. The share flags let
  // the watch read or delete the file while it is open here.
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A fatal assertion in a void helper returns only from this helper; the test records the failure
  // and carries on.
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << file;
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

// Whether the watch tells of a change within wait, the way the program's message loop takes it.
bool told(Win32SettingsFileWatch& watch, const int& calls, std::chrono::milliseconds wait) {
  // calls is held by reference, so increments made by the callback inside take_changes are seen
  // here; before marks where this wait began.
  const int before = calls;
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(wait.count());
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    // The event handles are read afresh each round rather than once before the loop.
    const auto& events = watch.events();
    const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(),
                                               FALSE, static_cast<DWORD>(end - now));
    // Both WAIT_TIMEOUT and WAIT_FAILED lie above the last WAIT_OBJECT_0 index, so either one ends
    // the wait as "not told".
    if (woken >= WAIT_OBJECT_0 + events.size()) return false;
    watch.take_changes();
    // An event may wake the loop without the callback running, for example for the log beside the
    // file. The loop then waits again for the rest of the time, which is how the "does not" cases
    // reach false.
    if (calls > before) return true;
  }
}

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
    // Each case gets a fresh folder, file and watch, so a change left over from one case cannot be
    // counted in the next.
    Folder folder;
    const fs::path ini = folder.path() / L"joutai.INI";
    write(ini, "[system]\r\n");
    int calls = 0;
    Win32SettingsFileWatch watch(ini, [&] { ++calls; });
    ASSERT_TRUE(watch.watching());
    c.change(ini);
    // A wait that is told returns at once, so 3000 ms is only a ceiling. A wait that is not told
    // always runs out, so it is kept shorter at 700 ms.
    EXPECT_EQ(told(watch, calls, std::chrono::milliseconds(c.tells ? 3000 : 700)), c.tells);
  }
}

// The watch stays with the folder's path: a folder removed and made again, or moved away and
// back (as a restore from the recycle bin does), is watched again, and the file in it read afresh.
TEST(Win32SettingsFileWatch, AFolderRemovedOrMovedAwayAndBackIsWatchedAgain) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder)> away;
    std::function<void(const fs::path& folder)> back;
  };
  // The moved-away folder sits beside the original under the same parent, so the parent Folder
  // removes both.
  const auto aside = [](const fs::path& folder) { return fs::path(folder.wstring() + L"-moved"); };
  const Case cases[] = {
      {"removed and made again", [](const fs::path& folder) { fs::remove_all(folder); },
       [](const fs::path& folder) {
         fs::create_directories(folder);
         write(folder / L"joutai.INI", "[b]\r\n");
       }},
      {"moved away and back", [&](const fs::path& folder) { fs::rename(folder, aside(folder)); },
       [&](const fs::path& folder) { fs::rename(aside(folder), folder); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder parent;
    // The folder's name is not ASCII, so wide paths are exercised.
    const fs::path folder = parent.path() / L"設定";
    fs::create_directories(folder);
    const fs::path ini = folder / L"joutai.INI";
    write(ini, "[system]\r\n");
    int calls = 0;
    Win32SettingsFileWatch watch(ini, [&] { ++calls; });
    ASSERT_TRUE(watch.watching());
    c.away(folder);
    // Each told needs a further call beyond those already counted, so every step has to be
    // reported on its own.
    EXPECT_TRUE(told(watch, calls, std::chrono::milliseconds(3000))) << "the folder went";
    c.back(folder);
    EXPECT_TRUE(told(watch, calls, std::chrono::milliseconds(3000))) << "the folder came back";
    EXPECT_TRUE(watch.watching());
    // This write reaches the callback only if the watch is on the folder now at the path, not the
    // one that went away.
    write(ini, "[a]\r\n");
    EXPECT_TRUE(told(watch, calls, std::chrono::milliseconds(3000))) << "the file written";
  }
}

TEST(Win32SettingsFileWatch, AFolderThatIsNotThereIsWatchedOnceMade) {
  Folder parent;
  int calls = 0;
  // Neither the folder nor the file exists yet, so the watch starts out not watching. Only making
  // the folder, without any joutai.INI in it, has to be told and start the watch.
  Win32SettingsFileWatch watch(parent.path() / L"later" / L"joutai.INI", [&] { ++calls; });
  EXPECT_FALSE(watch.watching());
  fs::create_directories(parent.path() / L"later");
  EXPECT_TRUE(told(watch, calls, std::chrono::milliseconds(3000)));
  EXPECT_TRUE(watch.watching());
}

}  // namespace
}  // namespace zorvek
