/*
 * Checks autostart through the current user's Run registry key and its value named Zorvek, with
 * helpers that read and write that value directly. The value is deleted at the start and the end
 * of the test, so it acts on the real key of the user running it.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/autostart.h"

namespace zorvek {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::wstring run_value() {
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"Zorvek", RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS) {
    return L"<none>";
  }
  return value;
}

void set_run_value(const std::wstring& value) {
  // The size is in bytes and counts the terminating NUL.
  RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Zorvek", REG_SZ, value.c_str(),
                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

TEST(AutostartTest, SwitchingOnWritesTheRunEntryAndOffRemovesOnlyThisProgramsOwn) {
  const std::filesystem::path program = L"C:\\Tools\\\u4ED5\u4E8B\\zorvek.exe";
  const std::filesystem::path other = L"D:\\Other copy\\zorvek.exe";
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Zorvek");

  // The stored path is wrapped in double quotes, and the check that follows matches ignoring
  // letter case.
  set_autostart(program, true);
  EXPECT_EQ(run_value(), L"\"C:\\Tools\\\u4ED5\u4E8B\\zorvek.exe\"");
  EXPECT_TRUE(autostart_enabled(program));
  EXPECT_TRUE(autostart_enabled(L"c:\\tools\\\u4ED5\u4E8B\\ZORVEK.EXE")) << "letter case";
  EXPECT_FALSE(autostart_enabled(other));

  set_autostart(other, false);
  EXPECT_TRUE(autostart_enabled(program)) << "another copy's switch leaves this entry";
  set_autostart(program, false);
  EXPECT_EQ(run_value(), L"<none>");
  EXPECT_FALSE(autostart_enabled(program));
  set_autostart(program, false);  // nothing to remove: no error

  // A value written for another copy is kept when this program is switched off.
  set_run_value(L"\"D:\\Other copy\\zorvek.exe\"");
  set_autostart(program, false);
  EXPECT_EQ(run_value(), L"\"D:\\Other copy\\zorvek.exe\"");
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Zorvek");
}

}  // namespace
}  // namespace zorvek
