#include "store/kankyou_name.h"

#include <gtest/gtest.h>

#include "platform/codec.h"
#include "platform/fake/fake_selector.h"
#include "store/environment_store.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using Lines = std::vector<std::string>;

// Pairs of names and whether they name one environment. Only the single-byte letters A-Z are
// folded; full-width, Greek and Cyrillic letters, widths and kana stay distinct, and the second
// byte of a double-byte character is never taken for a letter. (Blanks at either end, which the
// file drops, are refused in a name.)
const std::vector<std::tuple<std::string, std::string, bool>> kPairs = {
    {"Work", "work", true},
    {"WORK", "work", true},
    {"Work", "Wark", false},
    {"", "", true},
    {jp("環境Ａ"), jp("環境ａ"), false},
    {jp("Ωmega"), jp("ωMEGA"), false},
    {jp("Жук"), jp("жук"), false},
    {jp("ｱ"), jp("ア"), false},
    {jp("ア"), jp("あ"), false},
    {jp("環境a"), jp("環境A"), true},
    // "Ｂ" is 0x82 0x61: its second byte has the code of "a" but is no letter of its own.
    {"\x82\x61", "\x82\x41", false},
};

TEST(KankyouNameTest, OnlyAsciiLettersAreFoldedAsTheSettingsFileDoes) {
  testing::TempDir dir;
  for (const auto& [a, b, same] : kPairs) {
    EXPECT_EQ(same_kankyou_name(a, b), same) << codec::to_utf8(a) << " / " << codec::to_utf8(b);
    EXPECT_EQ(same_kankyou_name(b, a), same);
    if (a.empty()) continue;
    // The file agrees: what is saved under one name is found under the other exactly when the
    // two are the same environment.
    IniFile ini(dir / "joutai.INI");
    std::filesystem::remove(ini.path());
    save_environment(ini, a, {{"k"}, {}});
    EXPECT_EQ(load_environment(ini, b).kill == Lines{"k"}, same) << codec::to_utf8(b);
  }
}

TEST(KankyouNameTest, TheSelectorFindsAnEnvironmentByTheSameRule) {
  FakeSelector selector;
  for (const std::string& name : Lines{"one", jp("環境ａ"), jp("環境Ａ")}) selector.append(name);
  EXPECT_EQ(find_exact(selector, "ONE"), 0);
  EXPECT_EQ(find_exact(selector, jp("環境ａ")), 1);
  EXPECT_EQ(find_exact(selector, jp("環境Ａ")), 2);
  EXPECT_EQ(find_exact(selector, jp("環境A")), -1);
}

TEST(KankyouNameTest, EachEnvironmentIsListedOnceAndTheSystemSectionNever) {
  const Lines sections = {"a", "Zorveksystem", "A", "zorvekSYSTEM", jp("Ａ"), "b", "a"};
  EXPECT_EQ(listed_kankyou_names(sections), (Lines{"a", jp("Ａ"), "b"}));
  EXPECT_TRUE(listed_kankyou_names({}).empty());
}

}  // namespace
}  // namespace zorvek
