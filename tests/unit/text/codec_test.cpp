/*
 * Tests the codec's conversions between UTF-8, other encodings and CP932. The lenient forms
 * replace what cannot be converted, the exact forms return nothing in that case, and valid_text
 * checks whether bytes form text in a named encoding.
 */
#include "platform/codec.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(Codec, RoundTripsJapaneseText) {
  const std::string cp932 = codec::to_cp932("例 ソ表～");
  // The first character comes out as two bytes, and the whole string must survive the trip back.
  EXPECT_EQ(cp932.substr(0, 2), "\x97\xE1");
  EXPECT_EQ(codec::to_utf8(cp932), "例 ソ表～");
}

TEST(Codec, CharactersCp932CannotHoldBecomeQuestionMarks) {
  // An emoji, the euro sign and an invalid UTF-8 byte each become a single question mark.
  EXPECT_EQ(codec::to_cp932("a😀b€c"), "a?b?c");
  EXPECT_EQ(codec::to_cp932("bad \xFF byte"), "bad ? byte");
  // The exact form returns nullopt instead of replacing a character.
  EXPECT_FALSE(codec::to_cp932_exact("a😀").has_value());
  EXPECT_EQ(codec::to_cp932_exact("ok 例").value(), "ok \x97\xE1");
}

TEST(Codec, InvalidCp932ShowsAsReplacementCharacter) {
  // A lead byte with an invalid trail byte, or a lead byte cut off at the end, becomes one U+FFFD.
  EXPECT_EQ(codec::to_utf8("a\x85\x40z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(codec::to_utf8("end\x83"), "end\xEF\xBF\xBD");
}

TEST(Codec, LocaleTextConvertsBothWaysAndRefusesWhatCp932CannotHold) {
  const std::string shigoto = "\x8E\x64\x8E\x96";  // 仕事
  struct Case {
    const char* encoding;
    std::string text;
    std::optional<std::string> cp932;
  };
  // A nullopt cp932 means exact conversion must fail, because of a character CP932 lacks or a
  // broken sequence; those cases skip the reverse check.
  const Case cases[] = {
      {"UTF-8", "仕事", shigoto},           {"EUC-JP", "\xBB\xC5\xBB\xF6", shigoto},
      {"CP932", shigoto, shigoto},          {"UTF-8", "plain", "plain"},
      {"UTF-8", "a😀", std::nullopt},        {"UTF-8", "bad \xFF", std::nullopt},
      {"EUC-JP", "cut \xBB", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codec::to_cp932_exact(c.text, c.encoding), c.cp932) << c.encoding << " " << c.text;
    if (c.cp932) {
      EXPECT_EQ(codec::from_cp932(*c.cp932, c.encoding), c.text) << c.encoding;
    }
  }
  // ISO-8859-1 cannot hold either character of the two-character word, so each becomes a question
  // mark.
  EXPECT_EQ(codec::from_cp932(shigoto + "x", "ISO-8859-1"), "??x");
}

// Text that is valid though CP932 cannot hold it (a command-line argument printed back as it
// came) is told apart from bytes that are no text at all.
TEST(Codec, ValidTextIsEveryByteAPartOfACharacter) {
  struct Case {
    const char* encoding;
    std::string text;
    bool valid;
  };
  // Valid UTF-8 includes an emoji and U+FFFD itself; lone, truncated, overlong and surrogate
  // sequences are invalid.
  const Case cases[] = {
      {"UTF-8", "", true},
      {"UTF-8", "仕事 😀 \xEF\xBF\xBD", true},
      {"UTF-8", "bad \xFF", false},
      {"UTF-8", "cut \xE4\xBB", false},
      {"UTF-8", "lone \x80", false},
      {"UTF-8", "long \xC0\xAF", false},
      {"UTF-8", "surrogate \xED\xA0\x80", false},
      {"CP932", "\x8E\x64\x8E\x96", true},
      {"CP932", "cut \x8E", false},
      {"EUC-JP", "\xBB\xC5\xBB\xF6", true},
      {"EUC-JP", "cut \xBB", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codec::valid_text(c.text, c.encoding), c.valid) << c.encoding << " " << c.text;
  }
}

}  // namespace
}  // namespace zorvek
