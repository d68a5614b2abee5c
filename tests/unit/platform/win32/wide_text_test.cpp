#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include "platform/codec.h"

namespace zorvek {
namespace {

// The system's converters turn a character outside the BMP into "??" when given whole texts;
// ours give one "?" per character, as the program's rules count them.
TEST(WideTextTest, EachCharacterCp932CannotHoldIsOneQuestionMark) {
  const struct {
    std::wstring wide;
    std::string cp932;
    bool exact;
  } cases[] = {
      {L"\u4ED5\u4E8B", "\x8E\x64\x8E\x96", true},              // 仕事
      {L"a\U0001F600b", "a?b", false},                          // an emoji: two UTF-16 units
      {L"\U00020BB7\u91CE\u5BB6", "?\x96\xEC\x89\xC6", false},  // 𠮷野家
      {L"\u20AC", "?", false},                                  // €
      {L"x\xD800y", "x?y", false},                              // a lone surrogate
      {L"\uFF5E", "\x81\x60", true},                            // full-width tilde
      {L"", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(win32::wide_to_cp932(c.wide), c.cp932);
    EXPECT_EQ(win32::wide_to_cp932_exact(c.wide).has_value(), c.exact);
    if (c.exact) {
      EXPECT_EQ(win32::cp932_to_wide(c.cp932), c.wide);
    }
  }
  EXPECT_EQ(codec::to_cp932("\xF0\xA0\xAE\xB7"), "?");  // 𠮷 from UTF-8
}

TEST(WideTextTest, InvalidSequencesBecomeReplacementCharacters) {
  EXPECT_EQ(win32::cp932_to_wide("a\x85\x40z"), L"a\uFFFDz");
  EXPECT_EQ(win32::cp932_to_wide("end\x83"), L"end\uFFFD");
  EXPECT_EQ(win32::utf8_to_wide("bad \xFF byte"), L"bad \uFFFD byte");
  EXPECT_EQ(win32::utf8_to_wide("\xE4\xBB\x95\xE4\xBA\x8B"), L"\u4ED5\u4E8B");
  EXPECT_EQ(win32::wide_to_utf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(win32::wide_to_utf8(L"\xDC00"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace zorvek
