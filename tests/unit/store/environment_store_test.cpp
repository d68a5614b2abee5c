/*
 * Checks the INI storage of environments: each is a section holding kill0, kill1 and so on and
 * exe0, exe1 and so on, written as CP932 text with CRLF line ends. escape_newline turns each line
 * break into backslash-n and refuses entries over 4096 bytes. read_list stops at the first missing
 * or empty key, and write_list rewrites keys from 0 and deletes surplus ones only up to the first
 * gap. Section names match ignoring single-byte letter case, the Zorveksystem section is never
 * listed, and a save either rewrites its section whole or throws StoreError with the file
 * untouched.
 */
#include "store/environment_store.h"

#include <gtest/gtest.h>

#include "platform/codec.h"
#include "store/store_error.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using testing::read_file;
using testing::write_file;
using Lines = std::vector<std::string>;

// The text StoreError must carry when an entry is too long.
const char kTooLong[] = "AnsiString too large to save in INI file";

TEST(EnvironmentStoreTest, EscapeNewlineMakesEachLineBreakBackslashN) {
  // \r\n and \n\r each count as one break, while a repeated \r or \n counts twice, so A\r\n\r\nB
  // and A\r\n\rB both give two escapes.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"A\r\nB", "A\\nB"},
      {"A\n\rB", "A\\nB"},
      {"A\rB", "A\\nB"},
      {"A\nB", "A\\nB"},
      {"A\r\rB", "A\\n\\nB"},
      {"A\n\nB", "A\\n\\nB"},
      {"A\r\n\r\nB", "A\\n\\nB"},
      {"A\r\n\rB", "A\\n\\nB"},
      {"\n\r\n", "\\n\\n"},
      {"\x83\x81\x83\x82\r\n", "\x83\x81\x83\x82\\n"},  // メモ
  };
  for (const auto& [entry, stored] : cases) EXPECT_EQ(escape_newline(entry), stored) << entry;
}

TEST(EnvironmentStoreTest, EntriesLongerThan4096BytesAreRefused) {
  // The limit applies before escaping: 4096 bytes pass unchanged and 4096 newlines grow to 8192
  // bytes without error, while 4097 bytes fail either way.
  const std::string dbcs(4096, '\x82');  // 2048 double-byte characters
  EXPECT_EQ(escape_newline(dbcs), dbcs);
  EXPECT_EQ(escape_newline(std::string(4096, '\n')).size(), 8192u);
  for (const auto& entry : {std::string(4097, 'a'), dbcs + "a"}) {
    try {
      escape_newline(entry);
      ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
      EXPECT_STREQ(e.what(), kTooLong);
    }
  }
}

// Section and prefix match ignoring case, as E and EXE show; kill stops at the empty kill1, exe at
// the missing exe2, and f, starting at kill1, has no list.
TEST(EnvironmentStoreTest, AListEndsAtItsFirstMissingOrEmptyKey) {
  const auto doc = IniDocument::parse(
      "[e]\r\nkill0=a\r\nkill1=\r\nkill2=c\r\nexe0=x\r\nexe1=y\r\nexe3=z\r\n"
      "[f]\r\nkill1=b\r\n");
  EXPECT_EQ(read_list(doc, "e", "kill"), Lines{"a"});
  EXPECT_EQ(read_list(doc, "E", "EXE"), (Lines{"x", "y"}));
  EXPECT_TRUE(read_list(doc, "f", "kill").empty());
  EXPECT_TRUE(read_list(doc, "missing", "kill").empty());
}

TEST(EnvironmentStoreTest, WritingAListDeletesTheSurplusUpToTheFirstGap) {
  struct Case {
    const char* what;
    std::string before;
    Lines entries;
    std::string after;
  };
  // In the gap case kill0 and kill1 are overwritten, kill2 deleted, and deletion stops at the
  // missing kill3 so kill4 stays; new keys go after the section's last key, before its blank line,
  // and a missing section is appended at the end.
  const Case cases[] = {
      {"shorter list",
       "[e]\r\nkill0=a\r\nkill1=b\r\nkill2=c\r\nexe0=z\r\n",
       {"x"},
       "[e]\r\nkill0=x\r\nexe0=z\r\n"},
      {"gap",
       "[e]\r\nkill0=a\r\nkill1=b\r\nkill2=c\r\nkill4=e\r\n",
       {"x", "y"},
       "[e]\r\nkill0=x\r\nkill1=y\r\nkill4=e\r\n"},
      {"empty key stops the deletion",
       "[e]\r\nkill0=a\r\nkill1=\r\nkill2=c\r\n",
       {},
       "[e]\r\nkill1=\r\nkill2=c\r\n"},
      {"longer list",
       "[e]\r\nkill0=a\r\n\r\n[f]\r\n",
       {"x", "y\r\nz"},
       "[e]\r\nkill0=x\r\nkill1=y\\nz\r\n\r\n[f]\r\n"},
      {"new section", "[f]\r\n", {"x"}, "[f]\r\n[e]\r\nkill0=x\r\n"},
  };
  for (const auto& c : cases) {
    IniDocument doc = IniDocument::parse(c.before);
    write_list(doc, "e", "kill", c.entries);
    EXPECT_EQ(doc.serialize(), c.after) << c.what;
  }

  IniDocument doc = IniDocument::parse("[e]\r\nkill0=a\r\n");
  // A too-long entry anywhere in the list throws before any key changes, so kill0 keeps its old
  // value.
  EXPECT_THROW(write_list(doc, "e", "kill", {"x", std::string(4097, 'a')}), StoreError);
  EXPECT_EQ(doc.serialize(), "[e]\r\nkill0=a\r\n");
}

class EnvironmentFileTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::filesystem::path path = dir / "joutai.INI";
  IniFile ini{path};
};

TEST_F(EnvironmentFileTest, SavesAsCp932WithCrLfAndLoadsBack) {
  const std::string memo = jp("メモ帳");
  // The empty exe1 is still written, but loading stops at it; kill1 comes back as the escaped
  // backslash-n text, since loading does not undo the escape.
  save_environment(ini, jp("例"), {{memo, "A\r\nB"}, {"/usr/bin/a b", ""}});
  EXPECT_EQ(read_file(path),
            "[\x97\xe1]\r\nkill0=\x83\x81\x83\x82\x92\xa0\r\nkill1=A\\nB\r\n"
            "exe0=/usr/bin/a b\r\nexe1=\r\n");
  const EnvironmentLists loaded = load_environment(ini, jp("例"));
  EXPECT_EQ(loaded.kill, (Lines{memo, "A\\nB"}));
  // An empty entry ends the list it is in.
  EXPECT_EQ(loaded.exe, Lines{"/usr/bin/a b"});

  const EnvironmentLists missing = load_environment(ini, "other");
  EXPECT_TRUE(missing.kill.empty() && missing.exe.empty());
  // A file that does not exist loads as empty lists.
  EXPECT_TRUE(load_environment(IniFile(dir / "none.INI"), "x").exe.empty());
}

TEST_F(EnvironmentFileTest, EntriesWithBlanksOrQuotesLoadBackByteForByte) {
  // Leading and trailing blanks, blank-only entries and surrounding quotes must come back byte for
  // byte.
  const EnvironmentLists lists{{" Notepad", "Calc ", "   ", "\"quoted\"", "last"},
                               {"'/x/a b.txt'", "\t", "/y"}};
  save_environment(ini, "e", lists);
  const EnvironmentLists loaded = load_environment(ini, "e");
  EXPECT_EQ(loaded.kill, lists.kill);
  EXPECT_EQ(loaded.exe, lists.exe);
  // Saving the loaded lists again changes nothing.
  const std::string bytes = read_file(path);
  save_environment(ini, "e", loaded);
  EXPECT_EQ(read_file(path), bytes);
}

TEST_F(EnvironmentFileTest, FilesWrittenBeforeReadAsTheyDid) {
  // A file with bare values has blanks trimmed and one pair of double or single quotes removed on
  // load, and kill3, blank only, ends the list before d.
  write_file(path, "[e]\r\nkill0= a \r\nkill1=\"b\"\r\nkill2='c'\r\nkill3=  \r\nkill4=d\r\n");
  EXPECT_EQ(load_environment(ini, "e").kill, (Lines{"a", "b", "c"}));
}

TEST_F(EnvironmentFileTest, AnEnvironmentSavedEmptyIsStillThere) {
  write_file(path, "[Zorveksystem]\r\nform_width=700\r\n[a]\r\nkill0=k\r\n");
  // Saving empty lists deletes the keys but keeps the header, and a new empty environment still
  // gets a section, so both names stay listed.
  save_environment(ini, "new", {});
  save_environment(ini, "a", {});
  EXPECT_EQ(read_file(path), "[Zorveksystem]\r\nform_width=700\r\n[a]\r\n[new]\r\n");
  EXPECT_EQ(environment_names(ini), (Lines{"a", "new"}));
  // Saved again empty, nothing changes.
  save_environment(ini, "NEW", {});
  EXPECT_EQ(environment_names(ini), (Lines{"a", "new"}));
}

TEST_F(EnvironmentFileTest, ASaveTouchesOnlyItsSectionAndNewOnesGoLast) {
  write_file(path,
             "[Zorveksystem]\r\nform_width=700\r\n[a]\r\nkill0=k\r\nexe0=1\r\nexe1=2\r\n"
             "exe2=3\r\n;note\r\n\r\n[b]\r\nexe0=b\r\n");
  // Saving under A writes into the existing a section in place, keeping its header spelling,
  // comment and blank line, while c, not yet present, is appended last.
  save_environment(ini, "A", {{}, {"x"}});
  save_environment(ini, "c", {{"k"}, {}});
  EXPECT_EQ(read_file(path),
            "[Zorveksystem]\r\nform_width=700\r\n[a]\r\nexe0=x\r\n;note\r\n\r\n"
            "[b]\r\nexe0=b\r\n[c]\r\nkill0=k\r\n");
  EXPECT_EQ(environment_names(ini), (Lines{"a", "b", "c"}));
}

TEST_F(EnvironmentFileTest, ASaveIsStoredWholeOrNotAtAll) {
  const std::string before = "[e]\r\nkill0=a\r\nkill1=b\r\nexe0=c\r\n";
  write_file(path, before);
  try {
    // One entry too long refuses the whole save, so even the valid kill list is not written.
    save_environment(ini, "e", {{"new"}, {"x", std::string(4097, 'y'), "z"}});
    FAIL() << "no error";
  } catch (const StoreError& e) {
    EXPECT_STREQ(e.what(), kTooLong);
  }
  EXPECT_EQ(read_file(path), before);

  // A read-only file gives a StoreError naming the path, and the file is left as it was.
  testing::make_read_only(path);
  try {
    save_environment(ini, "e", {{"new"}, {}});
    FAIL() << "no error";
  } catch (const StoreError& e) {
    EXPECT_EQ(e.what(), path.string() + jp(" に書き込めません"));
  }
  EXPECT_EQ(read_file(path), before);
}

TEST_F(EnvironmentFileTest, TheSystemSectionInAnySpellingIsNotAnEnvironment) {
  EXPECT_TRUE(environment_names(ini).empty());
  write_file(path, "[Zorveksystem]\r\nmake_log_flg=1\r\n");
  EXPECT_TRUE(environment_names(ini).empty());

  // The file reads one section for names that differ in single-byte letters' case only.
  write_file(path, "[a]\r\n[zorveksystem]\r\n[Zorveksystem]\r\n[b]\r\n[A]\r\n");
  // Sections differing only in case are listed once, under the first spelling, and both spellings
  // of the system section are skipped.
  EXPECT_EQ(environment_names(ini), (Lines{"a", "b"}));

  // An environment of that name is stored in the system section, and is not listed.
  write_file(path, "[Zorveksystem]\r\nform_width=700\r\n");
  // Saving under the system section's name writes the keys into that section, after its settings.
  save_environment(ini, "Zorveksystem", {{"k"}, {}});
  EXPECT_EQ(read_file(path), "[Zorveksystem]\r\nform_width=700\r\nkill0=k\r\n");
  EXPECT_TRUE(environment_names(ini).empty());
}

TEST_F(EnvironmentFileTest, NamesDifferingInLatinCaseShareOneSection) {
  // WORK reuses the Work section and its header spelling, and its single kill entry replaces a and
  // b while its empty exe list deletes c.
  save_environment(ini, "Work", {{"a", "b"}, {"c"}});
  save_environment(ini, "WORK", {{"x"}, {}});
  EXPECT_EQ(read_file(path), "[Work]\r\nkill0=x\r\n");
  EXPECT_EQ(load_environment(ini, "work").kill, Lines{"x"});
  // Full-width letters are other names.
  save_environment(ini, jp("Ｗｏｒｋ"), {{"y"}, {}});
  save_environment(ini, jp("ｗｏｒｋ"), {{"z"}, {}});
  // Names are listed in the order their sections appear in the file.
  EXPECT_EQ(environment_names(ini), (Lines{"Work", jp("Ｗｏｒｋ"), jp("ｗｏｒｋ")}));
}

TEST_F(EnvironmentFileTest, TheSampleEnvironment) {
  // Returns the section name it used and writes a single exe0 key holding the given path.
  EXPECT_EQ(write_sample_environment(ini, "/opt/z/Readme.txt"), "\x97\xe1");
  EXPECT_EQ(read_file(path), "[\x97\xe1]\r\nexe0=/opt/z/Readme.txt\r\n");
  EXPECT_EQ(environment_names(ini), Lines{"\x97\xe1"});
}

TEST(EnvironmentStoreTest, ANameFindsTheEnvironmentTheFileTakesForIt) {
  const Lines names = {"Work", "work", "WORK2", jp("仕事"), jp("ｗｏｒｋ")};
  // find_environment gives the index of the first name equal ignoring single-byte letter case, or
  // -1: work finds 0 before the exact match at 1, wor does not match by prefix, and full-width
  // letters are not folded.
  const std::pair<std::string, int> cases[] = {
      {"work", 0},         {"Work", 0},          {"WORK", 0}, {"work2", 2}, {jp("仕事"), 3},
      {jp("ｗｏｒｋ"), 4}, {jp("ＷＯＲＫ"), -1}, {"wor", -1}, {"", -1},
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(find_environment(names, name), index) << name;
}

}  // namespace
}  // namespace zorvek
