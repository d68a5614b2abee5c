#include "text/printable.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codec.h"

namespace zorvek {
namespace {

TEST(Printable, ControlCharactersAreShownNotObeyed) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      // A colour sequence, as a name given on the command line could hold.
      {"a\x1B[31mRED", "a\\x1B[31mRED"},
      // A carriage return would let the rest overwrite the start of the line.
      {"ok\rFAKE", "ok\\x0DFAKE"},
      {"\a\b\t\x7F", "\\x07\\x08\\x09\\x7F"},
      {std::string("a\0b", 3), "a\\x00b"},
      // Line breaks of a message stay line breaks.
      {"one\ntwo", "one\ntwo"},
      // Double-byte characters pass whole, a second byte that is a backslash included.
      {jp("表示 ソフト"), jp("表示 ソフト")},
      {jp("仕事\x1B]0;title\a"), jp("仕事") + "\\x1B]0;title\\x07"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace zorvek
