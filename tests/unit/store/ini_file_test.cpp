/*
 * Tests IniDocument and IniFile. IniDocument turns settings-file bytes into lines that serialize
 * back byte for byte, answers lookups by the private-profile reading rules, and edits only the
 * lines a change touches. IniFile reads the file anew on every call and saves through a lock file
 * and a temporary file that replaces the original. The document tests parse bytes, apply a change
 * through `edited` and compare the serialized result. The file tests run in a fresh temporary
 * folder and check contents, file identity, permissions and the CP932 text of StoreError;
 * POSIX-only cases sit under `#ifndef _WIN32`.
 */
#include "store/ini_file.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/codec.h"
#include "store/store_error.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using testing::read_file;
using testing::write_file;

// Parses the bytes, runs the change on that document and returns what the changed document
// serializes to, so a case compares whole files before and after.
std::string edited(std::string_view before, const std::function<void(IniDocument&)>& change) {
  IniDocument doc = IniDocument::parse(before);
  change(doc);
  return doc.serialize();
}

// What the document says must be what a fresh reading of its bytes says.
void expect_reads_back(const IniDocument& doc, std::string_view section, std::string_view key) {
  // Reparsing the serialized bytes checks that the edited in-memory lines would be read the same
  // way from disk; only section order and one lookup are compared.
  const IniDocument again = IniDocument::parse(doc.serialize());
  EXPECT_EQ(doc.section_names(), again.section_names());
  EXPECT_EQ(doc.value(section, key), again.value(section, key));
}

// Parsing then serializing must give back exactly the input for any bytes: NULs, high bytes, lone
// CR, mixed endings, headers without ], a last line without ending and a megabyte-long line, so
// nothing in a user's file is lost on save.
TEST(IniDocumentTest, KeepsEveryByteOfWhateverItReads) {
  // The length is given because the literal starts with a NUL and holds another; the 13 bytes are
  // counted up to the final x.
  const std::string garbage("\x00\xff[\x81\r\r\n\n\r=\x00;x", 13);
  const std::string cases[] = {
      "",
      "[a]\r\nk=v\r\n",
      "[a]\nk=v\n",
      "[a]\rk=v\r",
      "[a]\r\nk=v",
      "  [a] trailing\r\n\tk = \"v\" \n\r;c\r\n\r\n",
      "no section=1\r\n[unclosed\r\n]\r\n[]\r\n",
      garbage,
      std::string(1 << 20, 'x'),
      "[a]\r\n" + std::string(1 << 20, '=') + garbage,
  };
  for (const auto& bytes : cases) {
    EXPECT_EQ(IniDocument::parse(bytes).serialize(), bytes);
  }
}

// Replacing or deleting one key may change only that key's line; the bytes before and after it,
// with NULs, high bytes and bare CR, must come back untouched.
TEST(IniDocumentTest, AChangeLeavesEveryOtherLineAsItWas) {
  // Explicit lengths keep the embedded NULs inside the strings instead of ending them there.
  const std::string before_a("junk\x00\xfe line\n\r;comment=1\r\r\n", 25);
  const std::string after_a("[b]\nodd = spacing \r  \r\n\t\x81\x40=\x00", 27);
  EXPECT_EQ(edited(before_a + "[a]\r\nk=1\r\n" + after_a,
                   [](IniDocument& d) { d.set_value("a", "k", "2"); }),
            before_a + "[a]\r\nk=2\r\n" + after_a);
  EXPECT_EQ(
      edited(before_a + "[a]\r\nk=1\r\n" + after_a, [](IniDocument& d) { d.delete_key("a", "k"); }),
      before_a + "[a]\r\n" + after_a);
}

// One lookup: the file bytes, the section and key asked for, and the value expected, where nullopt
// means no key is found; `what` labels a failure.
struct ReadCase {
  const char* what;
  std::string file;
  std::string section;
  std::string key;
  std::optional<std::string> value;
};

// Latin letters in names compare without case, blanks around = and the value are trimmed, one
// matching pair of quotes is removed, and only the first equal key or section is searched. A [
// line without ] is neither header nor key, and in double-byte names the second byte is never
// case-folded or read as ].
TEST(IniDocumentTest, ReadsValuesByThePrivateProfileRules) {
  const std::string a_katakana = "\x83\x41";  // second byte is "A"
  const std::string small_ya = "\x83\x61";    // second byte is "a"
  const std::string dash = "\x81\x5d";        // second byte is "]"
  const ReadCase cases[] = {
      {"plain", "[s]\r\nk=v\r\n", "s", "k", "v"},
      {"names ignore Latin case", "[Sec]\r\nKey=v\r\n", "sEC", "kEY", "v"},
      {"blanks around = and the value", "[s]\r\n \t key \t=  a b \t\r\n", "s", "key", "a b"},
      {"double quotes", "[s]\r\nk=\" a \"\r\n", "s", "k", " a "},
      {"single quotes", "[s]\r\nk='x'\r\n", "s", "k", "x"},
      {"quotes that do not match", "[s]\r\nk=\"x'\r\n", "s", "k", "\"x'"},
      {"a lone quote", "[s]\r\nk=\"\r\n", "s", "k", "\""},
      {"inner quotes stay", "[s]\r\nk=a\"b\"\r\n", "s", "k", "a\"b\""},
      {"empty value", "[s]\r\nk=\r\n", "s", "k", ""},
      {"value holding =", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
      {"first of two keys", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1"},
      {"first of two sections", "[s]\r\nk=1\r\n[S]\r\nk=2\r\nj=3\r\n", "s", "k", "1"},
      {"second section unreachable", "[s]\r\nk=1\r\n[S]\r\nj=3\r\n", "s", "j", std::nullopt},
      {"key before any section", "k=1\r\n[s]\r\n", "s", "k", std::nullopt},
      {"comment line", "[s]\r\n;k=1\r\n", "s", "k", std::nullopt},
      {"comment as key", "[s]\r\n;k=1\r\n", "s", ";k", std::nullopt},
      {"line without =", "[s]\r\njunk\r\n", "s", "junk", std::nullopt},
      {"[ without ] is no header", "[s]\r\n[t=1\r\nk=2\r\n", "s", "k", "2"},
      {"[ without ] is no key", "[s]\r\n[t=1\r\n", "s", "[t", std::nullopt},
      {"name up to the last ]", "[a]b] tail\r\nk=1\r\n", "a]b", "k", "1"},
      {"blanks inside brackets", "[ s\t]\r\nk=1\r\n", "s", "k", "1"},
      {"LF only", "[s]\nj=0\nk=1\n", "s", "k", "1"},
      {"CR only", "[s]\rj=0\rk=1\r", "s", "k", "1"},
      {"no final line ending", "[s]\r\nk=1", "s", "k", "1"},
      {"missing section", "[s]\r\nk=1\r\n", "t", "k", std::nullopt},
      {"missing key", "[s]\r\nk=1\r\n", "s", "j", std::nullopt},
      {"double-byte key", "[s]\r\n" + a_katakana + "=1\r\n", "s", a_katakana, "1"},
      {"second bytes are not case-folded", "[s]\r\n" + a_katakana + "=1\r\n", "s", small_ya,
       std::nullopt},
      {"nor in section names", "[" + a_katakana + "]\r\nk=1\r\n", small_ya, "k", std::nullopt},
      {"] as a second byte", "[" + dash + "]\r\nk=1\r\n", dash, "k", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IniDocument::parse(c.file).value(c.section, c.key), c.value) << c.what;
  }
}

// Section names come back in file order, in their stored spelling with blanks trimmed, with
// same-named sections of other case and the empty name kept; lines before the first header and [
// lines without ] add none.
TEST(IniDocumentTest, ListsEverySectionInFileOrder) {
  const auto doc =
      IniDocument::parse("k=0\r\n[b]\r\n[a]\r\n[unclosed\r\n  [B] \r\n[\x81\x5d]\n[]\r\n[ c ]");
  EXPECT_EQ(doc.section_names(), (std::vector<std::string>{"b", "a", "B", "\x81\x5d", "", "c"}));
  EXPECT_TRUE(IniDocument::parse("").section_names().empty());
}

// One edit: the file before, the change made to its document, and the exact bytes expected
// afterwards.
struct WriteCase {
  const char* what;
  std::string before;
  std::function<void(IniDocument&)> change;
  std::string after;
};

// A new key goes after the section's last non-blank line, and a new section goes at the end after
// a CR LF that closes any unterminated last line. A replaced line keeps the stored key spelling
// and its own ending while dropping its blanks, new lines get CR LF even in LF files, and deletes
// and erases take whole lines with their endings.
TEST(IniDocumentTest, WritesWhereThePrivateProfileFunctionsWould) {
  const WriteCase cases[] = {
      {"first key of an empty file", "", [](auto& d) { d.set_value("s", "k", "v"); },
       "[s]\r\nk=v\r\n"},
      {"new section at the end", "[a]\r\nk=1\r\n\r\n", [](auto& d) { d.set_value("b", "j", "2"); },
       "[a]\r\nk=1\r\n\r\n[b]\r\nj=2\r\n"},
      {"new key after the last line that is not blank", "[a]\r\nk=1\r\n;note\r\n\r\n \r\n[b]\r\n",
       [](auto& d) { d.set_value("a", "j", "2"); },
       "[a]\r\nk=1\r\n;note\r\nj=2\r\n\r\n \r\n[b]\r\n"},
      {"new key in a section without lines", "[a]\r\n\r\n[b]\r\n",
       [](auto& d) { d.set_value("A", "j", "2"); }, "[a]\r\nj=2\r\n\r\n[b]\r\n"},
      {"replaced in place, stored spelling and line ending kept", "[A]\r\n  Key = old \n;x\n",
       [](auto& d) { d.set_value("a", "KEY", "new"); }, "[A]\r\nKey=new\n;x\n"},
      {"first of two keys replaced", "[a]\r\nk=1\r\nk=2\r\n",
       [](auto& d) { d.set_value("a", "k", "3"); }, "[a]\r\nk=3\r\nk=2\r\n"},
      {"first of two sections written", "[a]\r\nk=1\r\n[A]\r\n",
       [](auto& d) { d.set_value("a", "j", "2"); }, "[a]\r\nk=1\r\nj=2\r\n[A]\r\n"},
      {"existing lines keep LF, new ones get CR LF", "[a]\nk=1\n",
       [](auto& d) { d.set_value("a", "j", "2"); }, "[a]\nk=1\nj=2\r\n"},
      {"key after a last line without ending", "[a]\r\nk=1",
       [](auto& d) { d.set_value("a", "j", "2"); }, "[a]\r\nk=1\r\nj=2\r\n"},
      {"section after a last line without ending", "[a]\r\nk=1",
       [](auto& d) { d.set_value("b", "j", "2"); }, "[a]\r\nk=1\r\n[b]\r\nj=2\r\n"},
      {"section after lines outside any section", "x=1",
       [](auto& d) { d.set_value("b", "j", "2"); }, "x=1\r\n[b]\r\nj=2\r\n"},
      {"delete takes the line with its ending", "[a]\r\nk=1\nj=2\r\n",
       [](auto& d) { EXPECT_TRUE(d.delete_key("A", "K")); }, "[a]\r\nj=2\r\n"},
      {"delete of a missing key", "[a]\r\nk=1\r\n",
       [](auto& d) { EXPECT_FALSE(d.delete_key("a", "j") || d.delete_key("b", "k")); },
       "[a]\r\nk=1\r\n"},
      {"erase takes every line up to the next section", "[a]\r\nk=1\r\n[b]\r\n;c\r\n\r\n[c]\r\n",
       [](auto& d) { EXPECT_TRUE(d.erase_section("B")); }, "[a]\r\nk=1\r\n[c]\r\n"},
      {"erase of the last section", "[a]\r\n[b]\r\nk=1",
       [](auto& d) { EXPECT_TRUE(d.erase_section("b")); }, "[a]\r\n"},
      {"erase of a missing section", "[a]\r\n", [](auto& d) { EXPECT_FALSE(d.erase_section("b")); },
       "[a]\r\n"},
      {"a key that would not read back is not written", "[a]\r\n",
       [](auto& d) {
         // Each key would be read back as something else or not at all (holding =, starting with
         // ;, or looking like a header), so the document stays unchanged and section b is not
         // created either.
         d.set_value("a", "k=1", "v");
         d.set_value("a", ";k", "v");
         d.set_value("a", "[k]", "v");
         d.set_value("b", "k=1", "v");
       },
       "[a]\r\n"},
      {"line breaks in names and values are stored as blanks", "[a]\r\n",
       [](auto& d) {
         // Each CR and LF becomes one blank, so the section is stored as `x  y` and the key `k\n`
         // as `k `, whose trailing blank the reader trims; lookups by either spelling therefore
         // give 1 2.
         d.set_value("x\r\ny", "k\n", "1\r2");
         EXPECT_EQ(d.value("x  y", "k"), "1 2");
         EXPECT_EQ(d.value("x\r\ny", "k\r"), "1 2");
       },
       "[a]\r\n[x  y]\r\nk =1 2\r\n"},
      {"a name ending in a lone lead byte keeps its ]", "[a]\r\n",
       [](auto& d) {
         // A blank goes before the ] so that it is not taken as the second byte of the trailing
         // lead byte; the header then still closes and reads back.
         d.set_value("x\x81", "k", "1");
         EXPECT_EQ(d.value("x\x81", "k"), "1");
         // k must belong to the new section, not to a, which shows the new header was read as
         // closed.
         EXPECT_EQ(d.value("a", "k"), std::nullopt);
       },
       "[a]\r\n[x\x81 ]\r\nk=1\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(edited(c.before, c.change), c.after) << c.what;
  }
}

// Values the reader returns unchanged, such as a lone quote, mismatched quotes or inner quotes,
// are written bare; each case pairs a value with the exact line expected.
TEST(IniDocumentTest, EveryValueReadsBackAsWritten) {
  // Values the reader would trim or unquote are written inside one pair of double quotes.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "k=plain"},
      {"a b", "k=a b"},
      {" lead", "k=\" lead\""},
      {"trail\t", "k=\"trail\t\""},
      {"  ", "k=\"  \""},
      {"\t", "k=\"\t\""},
      {"\"q\"", "k=\"\"q\"\""},
      {"'q'", "k=\"'q'\""},
      {"\"\"", "k=\"\"\"\""},
      {"\"", "k=\""},
      {"\"q'", "k=\"q'"},
      {"a\"b\"", "k=a\"b\""},
      {"\"q", "k=\"q"},
      {"", "k="},
      {"\x83\x81 ", "k=\"\x83\x81 \""},
  };
  for (const auto& [value, line] : cases) {
    // A key written fresh and a key replaced must both produce the same line, and both the live
    // document and a reparse must give the value back.
    for (const std::string before : {"", "[s]\r\nk=old\r\n"}) {
      IniDocument doc = IniDocument::parse(before);
      doc.set_value("s", "k", value);
      EXPECT_EQ(doc.serialize(), "[s]\r\n" + line + "\r\n") << value;
      EXPECT_EQ(doc.value("s", "k"), value) << value;
      EXPECT_EQ(IniDocument::parse(doc.serialize()).value("s", "k"), value) << value;
    }
  }
}

// add_section appends a header only when no section of that name exists in any case, closing an
// unterminated last line first; the empty section survives a reparse.
TEST(IniDocumentTest, AddSectionKeepsASectionWithoutKeys) {
  IniDocument doc = IniDocument::parse("[a]\r\nk=1");
  doc.add_section("b");
  doc.add_section("A");
  doc.add_section("b");
  EXPECT_EQ(doc.serialize(), "[a]\r\nk=1\r\n[b]\r\n");
  EXPECT_EQ(IniDocument::parse(doc.serialize()).section_names(),
            (std::vector<std::string>{"a", "b"}));
}

// Looking up a later key first must not change which of two equal keys counts: setting k changes
// the first k, and the second stays 2.
TEST(IniDocumentTest, TheFirstOfTwoKeysCountsWhateverWasLookedUpBefore) {
  IniDocument doc = IniDocument::parse("[a]\r\nk=1\r\nj=0\r\nk=2\r\n");
  EXPECT_EQ(doc.value("a", "j"), "0");
  EXPECT_EQ(doc.value("a", "k"), "1");
  doc.set_value("a", "j", "5");
  doc.set_value("a", "k", "3");
  EXPECT_EQ(doc.serialize(), "[a]\r\nk=3\r\nj=5\r\nk=2\r\n");
}

// Each erase removes only the first matching section, exposing the next one; after the first of
// two equal keys is deleted, the second is the one read and the one set.
TEST(IniDocumentTest, RemovingTheFirstOfTwoMakesTheSecondCount) {
  IniDocument doc = IniDocument::parse("[a]\r\nk=1\r\n[A]\r\nk=2\r\nj=5\r\n[a]\r\nk=3\r\nk=4\r\n");
  EXPECT_TRUE(doc.erase_section("a"));
  EXPECT_EQ(doc.value("a", "k"), "2");
  EXPECT_TRUE(doc.erase_section("a"));
  EXPECT_EQ(doc.value("a", "j"), std::nullopt);
  EXPECT_TRUE(doc.delete_key("a", "k"));
  EXPECT_EQ(doc.value("a", "k"), "4");
  doc.set_value("a", "k", "5");
  EXPECT_EQ(doc.serialize(), "[a]\r\nk=5\r\n");
}

TEST(IniDocumentTest, ManyChangesInOneSectionReadBackAsWritten) {
  // Replacing, appending and removing thousands of keys in turn, as saving long lists does.
  IniDocument doc = IniDocument::parse("[other]\r\nk=1\r\n[s]\r\n;head\r\n\r\n[t]\r\nk=2\r\n");
  // Sets prefix+i to tag+i in section s for each i from `from` up to but not including `to`.
  const auto fill = [&](std::string_view prefix, int from, int to, const std::string& tag) {
    for (int i = from; i < to; ++i) {
      doc.set_value("s", std::string(prefix) + std::to_string(i), tag + std::to_string(i));
    }
  };
  fill("kill", 0, 2000, "a");
  fill("exe", 0, 500, "b");
  // Deletes through upper-case names, so only kill0 to kill9 keep their a values.
  for (int i = 10; i < 2000; ++i) doc.delete_key("S", "KILL" + std::to_string(i));
  fill("exe", 0, 1500, "c");
  // kill0 to kill19 end with d values, kill20 and above stay deleted, and exe0 to exe1499 end with
  // c values.
  fill("kill", 0, 20, "d");

  const IniDocument again = IniDocument::parse(doc.serialize());
  // The range reaches index 2000, beyond every key written, so keys that must be missing are
  // compared as well.
  for (int i = 0; i < 2001; ++i) {
    for (const char* prefix : {"kill", "exe"}) {
      const std::string key = prefix + std::to_string(i);
      ASSERT_EQ(doc.value("s", key), again.value("s", key)) << key;
    }
  }
  EXPECT_EQ(again.value("s", "kill19"), "d19");
  EXPECT_EQ(again.value("s", "kill20"), std::nullopt);
  EXPECT_EQ(again.value("s", "exe1499"), "c1499");
  EXPECT_EQ(again.value("other", "k"), "1");
  EXPECT_EQ(again.value("t", "k"), "2");
  expect_reads_back(doc, "t", "k");
}

// Each test gets a fresh temporary folder and an IniFile for joutai.INI inside it; the file does
// not exist until a test writes it.
class IniFileTest : public ::testing::Test {
 protected:
#ifndef _WIN32
  // A failed stat fails the test without stopping it and returns the zeroed struct.
  struct stat stat_of(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    return st;
  }
#endif

  // What tells one file from another on its disk: replacing a file gives a new one.
  std::uint64_t file_id(const std::filesystem::path& p) {
#ifdef _WIN32
    // Opened with no access rights and full sharing, only to query the file index; if the open
    // fails, the expectation fails and the id comes from zeroed info.
    const HANDLE h =
        CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_TRUE(h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info)) << p;
    CloseHandle(h);
    // The high and low halves of the file index form one 64-bit id, the counterpart of the inode
    // number on POSIX.
    return (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
#else
    return stat_of(p).st_ino;
#endif
  }

  // The message every refused write is expected to carry: the path in CP932 followed by the fixed
  // Japanese text, also in CP932.
  std::string write_error(const std::filesystem::path& p) {
    return path_to_cp932(p) + codec::to_cp932(" に書き込めません");
  }

  // Declared before path and ini because members initialize in declaration order, and both need
  // the folder to exist.
  testing::TempDir dir;
  std::filesystem::path path = dir / "joutai.INI";
  IniFile ini{path};
};

// Reads of a missing file give the defaults, and deletes or erases must not create it. Writes
// create it with CR LF lines, integers in decimal and flags as 1 or 0.
TEST_F(IniFileTest, AMissingFileReadsAsEmptyAndTheFirstWriteCreatesIt) {
  EXPECT_TRUE(ini.read_sections().empty());
  EXPECT_EQ(ini.read_string("s", "k", "dflt"), "dflt");
  EXPECT_EQ(ini.read_integer("s", "k", 641), 641);
  ini.delete_key("s", "k");
  ini.erase_section("s");
  EXPECT_FALSE(std::filesystem::exists(path));

  ini.write_string("s", "k", "v");
  ini.write_integer("s", "n", -12);
  ini.write_bool("s", "t", true);
  ini.write_bool("s", "f", false);
  EXPECT_EQ(read_file(path), "[s]\r\nk=v\r\nn=-12\r\nt=1\r\nf=0\r\n");
  EXPECT_EQ(ini.read_string("S", "K", ""), "v");
  EXPECT_EQ(ini.read_sections(), std::vector<std::string>{"s"});
  // The lock file is the only other thing left beside it.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"joutai.INI", "joutai.INI.lock"}));
}

// No copy is cached between calls: each read and write uses the bytes on disk at that moment, and
// a write into an LF file adds its new line with CR LF.
TEST_F(IniFileTest, EveryReadSeesTheFileAsItIsNow) {
  write_file(path, "[s]\r\nk=1\r\n");
  EXPECT_EQ(ini.read_string("s", "k", ""), "1");
  write_file(path, "[t]\nk=2\n");
  EXPECT_EQ(ini.read_string("s", "k", "gone"), "gone");
  EXPECT_EQ(ini.read_sections(), std::vector<std::string>{"t"});
  ini.write_string("t", "j", "3");
  EXPECT_EQ(read_file(path), "[t]\nk=2\nj=3\r\n");
  std::filesystem::remove(path);
  EXPECT_TRUE(ini.read_sections().empty());
}

// Decimal with an optional sign, or 0x hex, is accepted after blanks and one pair of quotes are
// removed. Junk, an empty value or a decimal outside 32 bits gives the default, while hex up to
// 0xFFFFFFFF wraps, so 0xFFFFFFFF reads as -1.
TEST_F(IniFileTest, ReadsIntegersAndFlags) {
  struct Case {
    const char* stored;  // nullptr: no key
    int expected;
  };
  const Case cases[] = {
      {nullptr, 7},
      {"", 7},
      {"abc", 7},
      {"12x", 7},
      {"12", 12},
      {" 12 ", 12},
      {"-5", -5},
      {"+5", 5},
      {"-", 7},
      {"0x300", 768},
      {"0X1f", 31},
      {"0x", 7},
      {"0x-1", 7},
      {"0xg", 7},
      {"0xFFFFFFFF", -1},
      {"0x7fffffff", 2147483647},
      {"0x100000000", 7},
      {"0x000000001", 1},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648},
      {"2147483648", 7},
      {"-2147483649", 7},
      {"99999999999999999999", 7},
      {"\"42\"", 42},
  };
  for (const auto& c : cases) {
    // The file is rewritten for each case; a null stored value leaves section s without key n.
    write_file(path, c.stored ? "[s]\r\nn=" + std::string(c.stored) + "\r\n" : "[s]\r\n");
    EXPECT_EQ(ini.read_integer("s", "n", 7), c.expected) << (c.stored ? c.stored : "(missing)");
  }

  // Flags follow the integer rules: 0 is false, any other number is true, and text that does not
  // parse gives the default.
  write_file(path, "[s]\r\nzero=0\r\none=1\r\nhex=0x10\r\njunk=yes\r\n");
  EXPECT_FALSE(ini.read_bool("s", "zero", true));
  EXPECT_TRUE(ini.read_bool("s", "one", false));
  EXPECT_TRUE(ini.read_bool("s", "hex", false));
  EXPECT_TRUE(ini.read_bool("s", "junk", true));
  EXPECT_FALSE(ini.read_bool("s", "junk", false));
  EXPECT_TRUE(ini.read_bool("s", "missing", true));
}

// Permissions, owners, links, inodes and file size limits: the Windows build has its own tests
// of read-only files, names and held files.
#ifndef _WIN32
TEST_F(IniFileTest, AReadOnlyFileIsRefusedEvenForRootAndLeftAlone) {
  // Every kind of write, including one that would store the same value and a whole update, must
  // raise the same error even when run as root. The file must keep its bytes, inode and mode, with
  // no .tmp left behind.
  const std::string before = "[s]\r\nk=1\r\n";
  write_file(path, before);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // The inode shows the file was not replaced by another with the same content.
  const ino_t inode = stat_of(path).st_ino;

  const std::function<void()> writes[] = {
      [&] { ini.write_string("s", "k", "2"); },
      [&] { ini.write_string("s", "k", "1"); },  // even when nothing would change
      [&] { ini.write_integer("s", "n", 1); },
      [&] { ini.write_bool("s", "b", true); },
      [&] { ini.erase_section("s"); },
      [&] { ini.update([](IniDocument& d) { d.set_value("t", "k", "1"); }); },
  };
  for (const auto& write : writes) {
    try {
      write();
      ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
      EXPECT_EQ(e.what(), write_error(path));
    }
  }
  ini.delete_key("s", "k");  // says nothing
  EXPECT_EQ(read_file(path), before);
  EXPECT_EQ(stat_of(path).st_ino, inode);
  EXPECT_EQ(stat_of(path).st_mode & 07777, 0444u);
  EXPECT_FALSE(std::filesystem::exists(dir / "joutai.INI.tmp"));
}

#endif

// A path whose folder is missing, whose parent is a plain file, or which is itself a folder reads
// as empty and fails writes with the write error. What is already there is left untouched, and
// delete_key on such a path raises nothing.
TEST_F(IniFileTest, AFileThatCannotBeReachedGivesTheWriteError) {
  write_file(dir / "plain", "x");
  std::filesystem::create_directory(dir / "joutai.INI");
  const std::filesystem::path paths[] = {
      dir / "no folder" / "joutai.INI", dir / "plain" / "joutai.INI",
      dir / "joutai.INI",  // a folder
  };
  for (const auto& p : paths) {
    IniFile bad(p);
    EXPECT_TRUE(bad.read_sections().empty()) << p;
    try {
      bad.write_string("s", "k", "v");
      ADD_FAILURE() << "no error for " << p;
    } catch (const StoreError& e) {
      EXPECT_EQ(e.what(), write_error(p));
    }
    bad.delete_key("s", "k");
  }
  EXPECT_EQ(read_file(dir / "plain"), "x");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "joutai.INI"));
}

#ifndef _WIN32
// The folder name holds characters outside ASCII, and the message must give the whole path
// converted to CP932.
TEST_F(IniFileTest, TheErrorNamesTheFullPathInCp932) {
  const std::filesystem::path folder = dir / "設定";
  std::filesystem::create_directory(folder);
  IniFile jp_ini(folder / "joutai.INI");
  jp_ini.write_string("s", "k", "1");
  // 0400 leaves only read access for the owner, so the next write is refused.
  ASSERT_EQ(chmod((folder / "joutai.INI").c_str(), 0400), 0);
  try {
    jp_ini.write_string("s", "k", "2");
    FAIL() << "no error";
  } catch (const StoreError& e) {
    // "<folder>/設定/joutai.INI に書き込めません" in CP932.
    EXPECT_EQ(e.what(), dir.path().string() +
                            "/\x90\xdd\x92\xe8/joutai.INI "
                            "\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1");
  }
}

// The replacement gets the old file's mode, and a write through a symlink replaces the target
// while the link stays a link.
TEST_F(IniFileTest, AReplacementKeepsPermissionsAndLinks) {
  write_file(path, "[s]\r\nk=1\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ini.write_string("s", "k", "2");
  EXPECT_EQ(stat_of(path).st_mode & 07777, 0640u);

  const std::filesystem::path link = dir / "link.INI";
  std::filesystem::create_symlink(path, link);
  IniFile(link).write_string("s", "k", "3");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file(path), "[s]\r\nk=3\r\n");
}

// Under umask 022 a new file would be readable by group and others. The temporary copy of a 0600
// file must show no group or other bits from the moment it appears.
TEST_F(IniFileTest, NoOneElseMayReadTheTemporaryFileOfAPrivateFile) {
  write_file(path, "[s]\r\nk=1\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  // umask returns the previous mask, which is restored once the write is done.
  const mode_t old_umask = umask(022);
  // The permissions of the temporary file the moment it is there, long before it is written
  // whole: a large value keeps the writer busy meanwhile.
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);
  mode_t seen = 0;
  // Stops at the first created entry whose name starts with joutai.INI.tmp and records its
  // permission bits; a failed read ends the thread and leaves seen at 0.
  std::thread watcher([&] {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = read(watch, buffer, sizeof buffer);
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Each event record is followed by a name of event->len bytes, so the next record starts
        // after both.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const std::string name = event->len > 0 ? event->name : "";
        // rfind at position 0 is a prefix test, so any suffix added to the temporary name still
        // matches.
        if (name.rfind("joutai.INI.tmp", 0) != 0) continue;
        struct stat st {};
        if (stat((dir / name).c_str(), &st) == 0) seen = st.st_mode & 0777;
        return;
      }
    }
  });
  // A 16 MiB value keeps the writer busy long enough for the watcher to stat the temporary file
  // while it is still being filled.
  ini.write_string("s", "k", std::string(16 << 20, 'x'));
  watcher.join();
  close(watch);
  umask(old_umask);
  EXPECT_EQ(seen & 077, 0u) << std::oct << seen;
  EXPECT_EQ(stat_of(path).st_mode & 07777, 0600u);
}

// Writing through the link in folder a puts the lock and temporary files beside the target in
// folder b and adds nothing to a. A folder at the plain .tmp name must not stop the write, and the
// stale .tmp.77.0 file must be gone afterwards.
TEST_F(IniFileTest, LockAndTemporaryFileLieBesideTheFileReplaced) {
  std::filesystem::create_directory(dir / "a");
  std::filesystem::create_directory(dir / "b");
  const std::filesystem::path target = dir / "b" / "joutai.INI";
  write_file(target, "[s]\r\nk=1\r\n");
  std::filesystem::create_symlink("../b/joutai.INI", dir / "a" / "joutai.INI");
  // Left by a writer killed at any moment, by this version or an older one.
  std::filesystem::create_directory(dir / "b" / "joutai.INI.tmp");
  write_file(dir / "b" / "joutai.INI.tmp.77.0", "[s]\r\nk=half");

  IniFile(dir / "a" / "joutai.INI").write_string("s", "k", "2");
  EXPECT_EQ(read_file(target), "[s]\r\nk=2\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "a" / "joutai.INI"));
  const auto names = [](const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      out.push_back(e.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(dir / "a"), std::vector<std::string>{"joutai.INI"});
  EXPECT_EQ(names(dir / "b"),
            (std::vector<std::string>{"joutai.INI", "joutai.INI.lock", "joutai.INI.tmp"}));
}

// A symlink to a missing file reads as empty. A write fails with a message naming the link and its
// missing target, both while the target's folder is missing and after it exists, and neither a
// file nor a changed link is left.
TEST_F(IniFileTest, ADanglingLinkIsNamedInTheErrorAndLeftAlone) {
  const std::filesystem::path target = dir / "gone" / "real.INI";
  std::filesystem::create_symlink(target, path);
  EXPECT_TRUE(ini.read_sections().empty());
  for (int i = 0; i < 2; ++i) {
    try {
      ini.write_string("s", "k", "v");
      ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
      EXPECT_EQ(e.what(),
                codec::to_cp932(path.string()) + codec::to_cp932(" に書き込めません（リンク先の ") +
                    codec::to_cp932(target.string()) + codec::to_cp932(" がありません）"));
    }
    // delete_key raises nothing on the dangling link either.
    ini.delete_key("s", "k");
    // Its folder there, the file still missing.
    std::filesystem::create_directory(dir / "gone");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(std::filesystem::read_symlink(path), target);
  EXPECT_FALSE(std::filesystem::exists(target));
}

// With a symlink at the lock name, the write must fail without following it: the link's target is
// never created and the file keeps its bytes.
TEST_F(IniFileTest, ALinkPlantedAtTheLockNameIsNotFollowed) {
  write_file(path, "[s]\r\nk=1\r\n");
  std::filesystem::create_symlink(dir / "victim", dir / "joutai.INI.lock");
  EXPECT_THROW(ini.write_string("s", "k", "2"), StoreError);
  EXPECT_FALSE(std::filesystem::exists(dir / "victim"));
  EXPECT_EQ(read_file(path), "[s]\r\nk=1\r\n");
}

// A replacement written by root must give back the old file's owner, group and mode, both when
// written directly and when written through a link.
TEST_F(IniFileTest, AReplacementKeepsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to someone else";
  write_file(path, "[s]\r\nk=1\r\n");
  ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  const std::filesystem::path link = dir / "link.INI";
  std::filesystem::create_symlink(path, link);
  ini.write_string("s", "k", "2");
  IniFile(link).write_string("s", "k", "3");
  const struct stat st = stat_of(path);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(read_file(path), "[s]\r\nk=3\r\n");
}

TEST_F(IniFileTest, AFolderThatCannotBeFlushedAfterTheRenameIsNoWriteError) {
  // A folder its owner may write and enter but not list cannot be opened to flush it; the new
  // file is in place all the same.
  const std::filesystem::path folder = dir / "drop";
  std::filesystem::create_directory(folder);
  write_file(folder / "joutai.INI", "[s]\r\nk=1\r\n");
  // 0711 lets a child that may run as another user reach entries inside dir without listing it.
  ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
  // EXPECT_EXIT runs this in a child process, so setuid and the chmod do not touch the test
  // process; each exit code names the step that failed.
  const auto child = [&] {
    if (geteuid() == 0) {
      // As root, the folder and file go to uid and gid 65534 and the process drops to them,
      // because root could list the folder anyway.
      const uid_t nobody = 65534;
      if (chown(folder.c_str(), nobody, nobody) != 0 ||
          chown((folder / "joutai.INI").c_str(), nobody, nobody) != 0 || setgid(nobody) != 0 ||
          setuid(nobody) != 0) {
        std::_Exit(2);
      }
    }
    // 0300 gives the owner write and search on the folder but not read, so the folder cannot be
    // opened to list it.
    if (chmod(folder.c_str(), 0300) != 0) std::_Exit(3);
    try {
      IniFile(folder / "joutai.INI").write_string("s", "k", "2");
    } catch (const StoreError&) {
      std::_Exit(4);
    }
    std::_Exit(read_file(folder / "joutai.INI") == "[s]\r\nk=2\r\n" ? 0 : 5);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(IniFileTest, AFileTooLargeToWriteLeavesTheOldOneWhole) {
  // A file size limit makes the write of the temporary file stop short, as a full disk does.
  const std::string before = "[s]\r\nk=1\r\n";
  write_file(path, before);
  const auto child = [&] {
    // Ignoring SIGXFSZ turns going past the limit into a failed write instead of killing the
    // child.
    signal(SIGXFSZ, SIG_IGN);
    // 64 bytes hold the old 10-byte file but not a new one with a 100-byte value, so the temporary
    // file stops short.
    const rlimit limit{64, 64};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
    try {
      ini.write_string("s", "k", std::string(100, 'x'));
    } catch (const StoreError& e) {
      std::_Exit(e.what() == write_error(path) ? 0 : 3);
    }
    std::_Exit(4);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  // Back in the parent, the original must be whole and only the file and its lock may remain, so
  // any partial temporary file was removed.
  EXPECT_EQ(read_file(path), before);
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_TRUE(e.path().filename() == "joutai.INI" || e.path().filename() == "joutai.INI.lock")
        << e.path();
  }
}

#endif

// An exception from the change passes out and nothing is written. Changes that leave the bytes as
// they were do not even replace the file, as its unchanged id shows, while a real change writes a
// new file.
TEST_F(IniFileTest, UpdateIsAllOrNothing) {
  const std::string before = "[s]\r\nk=1\r\n";
  write_file(path, before);
  const std::uint64_t before_id = file_id(path);

  EXPECT_THROW(ini.update([](IniDocument& d) {
    d.set_value("s", "k", "2");
    d.set_value("t", "k", "2");
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(read_file(path), before);

  // A change that ends where it began writes nothing: the file is not even replaced.
  ini.update([](IniDocument& d) {
    d.set_value("s", "k", "2");
    d.set_value("s", "k", "1");
  });
  // K matches k without regard to case and 1 is already stored, so this write changes nothing.
  ini.write_string("s", "K", "1");
  ini.delete_key("s", "missing");
  EXPECT_EQ(file_id(path), before_id);

  ini.update([](IniDocument& d) {
    d.set_value("s", "k", "2");
    d.set_value("t", "j", "3");
  });
  EXPECT_EQ(read_file(path), "[s]\r\nk=2\r\n[t]\r\nj=3\r\n");
  EXPECT_NE(file_id(path), before_id);
}

}  // namespace
}  // namespace zorvek
