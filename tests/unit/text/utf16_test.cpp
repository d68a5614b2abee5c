#include "text/utf16.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(Utf16, ToUtf8) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"メモ帳 ①", "メモ帳 ①"},
      {u"a\U0001F600b", "a😀b"},                          // a surrogate pair is one character
      {std::u16string{u'a', 0xD83D, u'b'}, "a\uFFFDb"},  // lone high surrogate
      {std::u16string{0xDE00, u'b'}, "\uFFFDb"},         // lone low surrogate
      {std::u16string{u'a', 0xD83D}, "a\uFFFD"},         // cut after a high surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(utf16::to_utf8(c.utf16), c.utf8) << c.utf8;
}

TEST(Utf16, FromUtf8) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"環境設定", u"環境設定"},
      {"😀", u"\U0001F600"},
      {"a\xFF"
       "b",
       u"a\uFFFDb"},                            // not UTF-8
      {"\xE3\x81", u"\uFFFD\uFFFD"},            // cut short: each byte replaced
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong "/"
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(utf16::from_utf8(c.utf8), c.utf16) << c.utf8;
}

}  // namespace
}  // namespace zorvek
