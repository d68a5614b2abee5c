/*
 * Checks that codec::locale_encoding names UTF-8 under both the C and C.UTF-8 locales, restoring
 * LC_ALL afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/codec.h"

namespace zorvek {
namespace {

TEST(Codec, TheCLocaleCountsAsUtf8) {
  const char* old = getenv("LC_ALL");
  // Copied at once, because setenv may invalidate the pointer getenv returned.
  const std::string saved = old != nullptr ? old : "";
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(codec::locale_encoding(), "UTF-8");
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(codec::locale_encoding(), "UTF-8");
  if (old != nullptr) {
    setenv("LC_ALL", saved.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace
}  // namespace zorvek
