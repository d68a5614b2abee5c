// The settings file on Windows: what the C runtime and the ANSI functions would get wrong, and
// files held by other programs.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/codec.h"
#include "store/durable_replace.h"
#include "store/ini_file.h"
#include "store/store_error.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using testing::read_file;
using testing::write_file;

class IniFileWin32Test : public ::testing::Test {
 protected:
  std::string write_error(const std::filesystem::path& p) {
    return path_to_cp932(p) + codec::to_cp932(" に書き込めません");
  }
  // Everything in the folder but the file and its lock: temporary files left behind.
  std::vector<std::filesystem::path> leftovers() {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      const auto name = e.path().filename();
      if (name != L"joutai.INI" && name != L"joutai.INI.lock") found.push_back(name);
    }
    return found;
  }

  testing::TempDir dir;
  std::filesystem::path path = dir.path() / L"joutai.INI";
  IniFile ini{path};
};

TEST_F(IniFileWin32Test, SavesAreBinaryAndEverySaveReplacesTheFile) {
  const std::string before = "; kept\r\n[s]\r\nk=1\r\nlast line without end";
  write_file(path, before);
  ini.write_string("s", "k", "2");
  ini.write_string("s", "k", "3");  // the second save replaces an existing file too
  ini.write_string("t", "j", "\x8E\x64\x8E\x96");
  EXPECT_EQ(read_file(path),
            "; kept\r\n[s]\r\nk=3\r\nlast line without end\r\n[t]\r\nj=\x8E\x64\x8E\x96\r\n");
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(IniFileWin32Test, AFolderNameTheAnsiCodePageCannotHoldIsWrittenAndNamedInErrors) {
  const std::filesystem::path folder = dir.path() / L"\u8A2D\u5B9A\u00E9\U0001F600";
  std::filesystem::create_directory(folder);
  IniFile there(folder / L"joutai.INI");
  there.write_string("s", "k", "1");
  EXPECT_EQ(read_file(folder / L"joutai.INI"), "[s]\r\nk=1\r\n");
  SetFileAttributesW((folder / L"joutai.INI").c_str(), FILE_ATTRIBUTE_READONLY);
  try {
    there.write_string("s", "k", "2");
    FAIL() << "no error";
  } catch (const StoreError& e) {
    // 設定 in CP932, one "?" each for é and the emoji.
    EXPECT_EQ(e.what(), path_to_cp932(dir.path()) + "\\\x90\xdd\x92\xe8??\\joutai.INI " +
                            codec::to_cp932("に書き込めません"));
  }
  SetFileAttributesW((folder / L"joutai.INI").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(IniFileWin32Test, AReadOnlyFileIsRefusedAndLeftAlone) {
  const std::string before = "[s]\r\nk=1\r\n";
  write_file(path, before);
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_THROW(
      try { ini.write_string("s", "k", "2"); } catch (const StoreError& e) {
        EXPECT_EQ(e.what(), write_error(path));
        throw;
      },
      StoreError);
  EXPECT_EQ(read_file(path), before);
  EXPECT_TRUE(leftovers().empty());
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(IniFileWin32Test, AFileHeldOpenByAnotherProgramIsWaitedForThenReportedWithNothingLost) {
  const std::string before = "[s]\r\nk=1\r\n";
  write_file(path, before);
  // Another program that opened the file without letting it be deleted or renamed.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const auto start = std::chrono::steady_clock::now();
  try {
    ini.write_string("s", "k", "2");
    ADD_FAILURE() << "no error";
  } catch (const StoreError& e) {
    EXPECT_EQ(e.what(), write_error(path));
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500))
      << "given up without waiting";
  CloseHandle(held);
  EXPECT_EQ(read_file(path), before);
  EXPECT_EQ(leftovers(), std::vector<std::filesystem::path>{});

  // Held for a moment only: the save waits and goes through.
  held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    CloseHandle(held);
  });
  ini.write_string("s", "k", "3");
  release.join();
  EXPECT_EQ(read_file(path), "[s]\r\nk=3\r\n");
}

// Another program that keeps the file to itself: opened without sharing, or with all of it locked.
// Reading gives the defaults, a save is refused with the file's name, and no byte is lost.
TEST_F(IniFileWin32Test, AFileAnotherProgramKeepsToItselfIsRefusedWithNothingLost) {
  const std::string before = "[s]\r\nk=1\r\n";
  struct Case {
    const char* what;
    DWORD share;
    bool lock_all;
  };
  const Case cases[] = {
      {"opened without sharing", 0, false},
      {"locked whole", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(path, before);
    const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, c.share, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    OVERLAPPED whole{};
    if (c.lock_all) {
      ASSERT_TRUE(LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                             MAXDWORD, &whole));
    }
    EXPECT_EQ(ini.read_string("s", "k", "dflt"), "dflt");
    try {
      ini.write_string("s", "k", "2");
      ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
      EXPECT_EQ(e.what(), write_error(path));
    }
    CloseHandle(held);
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(leftovers(), std::vector<std::filesystem::path>{});
  }
}

TEST_F(IniFileWin32Test, ASecondWriterWaitsForTheLock) {
  write_file(path, "[s]\r\nk=1\r\n");
  std::optional<FileLock> lock(std::in_place, path);
  ASSERT_TRUE(lock->held());
  std::thread writer([&] { IniFile(path).write_string("s", "k", "2"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(read_file(path), "[s]\r\nk=1\r\n") << "written past the lock";
  lock.reset();
  writer.join();
  EXPECT_EQ(read_file(path), "[s]\r\nk=2\r\n");
}

TEST_F(IniFileWin32Test, BadFilesGiveTheWriteErrorAndLoseNothing) {
  // A folder at the file's name.
  std::filesystem::create_directory(path);
  EXPECT_TRUE(ini.read_sections().empty());
  EXPECT_THROW(ini.write_string("s", "k", "v"), StoreError);
  EXPECT_TRUE(std::filesystem::is_empty(path));
  std::filesystem::remove(path);

  // 50 MB with NULs in it: read, changed in one place, every other byte kept.
  std::string big = "[s]\r\nk=1\r\n[t]\r\nnul=a";
  big += std::string(3, '\0');
  big += "b\r\n";
  big += std::string(50 * 1024 * 1024, 'x');
  big += "\r\n";
  write_file(path, big);
  EXPECT_EQ(ini.read_string("s", "k", ""), "1");
  ini.write_string("s", "k", "2");
  std::string expected = big;
  expected[7] = '2';
  EXPECT_TRUE(read_file(path) == expected) << "bytes changed beyond the one value";
}

}  // namespace
}  // namespace zorvek
