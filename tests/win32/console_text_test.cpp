// Under Wine (or Windows): what a script that captures zorvek.exe's output reads.
#include "platform/console_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/codec.h"
#include "test_programs.h"

namespace zorvek::console {
namespace {

// Standard output or error made a file for the test's time, as `zorvek --list > names.txt` makes
// it; what was written to it.
std::string captured(Stream stream, const std::string& cp932) {
  const testing::TempFolder folder;
  const std::wstring path = folder.path() + L"\\captured.txt";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD which = stream == Stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
  const HANDLE before = GetStdHandle(which);
  SetStdHandle(which, file);
  write_line(stream, cp932);
  SetStdHandle(which, before);
  CloseHandle(file);
  std::ifstream in(path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ConsoleText, ACapturedLineIsInTheCallersCodePageWithCrLf) {
  // Under ja_JP the caller's code page is 932: the program's own bytes, one CR LF, no conversion
  // of line ends on the way.
  ASSERT_EQ(GetACP(), 932u);
  const std::string line = jp("仕事 ① ソフト");  // "ソ" ends in a backslash byte
  EXPECT_EQ(captured(Stream::out, line), line + "\r\n");
  EXPECT_EQ(captured(Stream::error, line), line + "\r\n");
}

}  // namespace
}  // namespace zorvek::console
