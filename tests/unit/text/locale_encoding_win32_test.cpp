#include <gtest/gtest.h>
#include <windows.h>

#include "platform/codec.h"

namespace zorvek {
namespace {

// Under a Japanese system the ANSI code page is 932, and the codec reads and writes it.
TEST(Codec, TheAnsiCodePageIsTheLocaleEncoding) {
  if (GetACP() != 932) GTEST_SKIP() << "not a Japanese system";
  EXPECT_EQ(codec::locale_encoding(), "CP932");
  const std::string shigoto = "\x8E\x64\x8E\x96";  // 仕事
  EXPECT_EQ(codec::to_cp932_exact(shigoto, codec::locale_encoding()), shigoto);
  EXPECT_EQ(codec::from_cp932(shigoto, codec::locale_encoding()), shigoto);
}

}  // namespace
}  // namespace zorvek
