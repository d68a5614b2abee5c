/*
 * Checks how unsaved edits are kept aside in a second INI file beside the settings file, and how a
 * note about lost edits is carried across starts. keep_aside appends a set, read_kept returns the
 * sets in order with the section each lives in, and forget_kept removes one set by that section.
 * LossNote keeps its text on disk until told() is called. write cuts a text that is too long at a
 * character boundary.
 */
#include "store/kept_edits.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "store/loss_note.h"

#include "platform/codec.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using Lines = std::vector<std::string>;

// The stem of the settings file gets _unsaved appended, and the folder and the .INI extension stay
// as they are.
TEST(KeptEditsTest, TheFileLiesBesideTheSettingsFile) {
  EXPECT_EQ(kept_edits_path("/home/u/zorvek/joutai.INI"), "/home/u/zorvek/joutai_unsaved.INI");
}

TEST(KeptEditsTest, EachEndingKeepsASetOfItsOwnUntilItIsForgotten) {
  testing::TempDir dir;
  IniFile kept(dir / "joutai_unsaved.INI");
  EXPECT_TRUE(read_kept(kept).empty());

  const KeptEdits first{jp("仕事"), true, {{jp("メモ帳"), "Mail"}, {"/a b.txt"}}};
  const KeptEdits second{jp("環境3"), false, {{}, {"/x"}}};
  keep_aside(kept, first);
  keep_aside(kept, second);

  std::vector<KeptSet> sets = read_kept(kept);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].edits, first);
  EXPECT_EQ(sets[1].edits, second);
  // Each set lives in a section of its own, which is what lets forget_kept drop one set without
  // touching the other.
  EXPECT_NE(sets[0].section, sets[1].section);

  // The read is repeated below to show the order: the re-kept set is listed after the one that was
  // never forgotten.
  forget_kept(kept, sets[0].section);
  keep_aside(kept, first);  // takes the freed section, after the set still kept
  sets = read_kept(kept);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].edits, second);
  EXPECT_EQ(sets[1].edits, first);
  EXPECT_NE(sets[0].section, sets[1].section);
}

#ifndef _WIN32
TEST(KeptEditsTest, OnlyTheirOwnerMayReadEditsKeptAside) {
  testing::TempDir dir;
  // A umask of 022 would give a plain new file 0644. The check below expects 0600 all the same, so
  // kept_edits_file narrows the mode itself.
  const mode_t old_umask = umask(022);
  IniFile kept = kept_edits_file(dir / "joutai_unsaved.INI");
  keep_aside(kept, KeptEdits{jp("仕事"), true, {{}, {"/private.txt"}}});
  umask(old_umask);
  struct stat st {};
  ASSERT_EQ(stat((dir / "joutai_unsaved.INI").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}
#endif

TEST(KeptEditsTest, AnEntryTooLongToStoreIsKeptCutRatherThanLosingTheSet) {
  testing::TempDir dir;
  IniFile kept(dir / "joutai_unsaved.INI");
  // The kill entry is kMaxEntryBytes + 10 bytes long. The expectation shows it cut to exactly
  // kMaxEntryBytes, and the exe list is kept whole.
  keep_aside(kept, {"a", true, {{std::string(kMaxEntryBytes + 10, 'k')}, {"/a"}}});
  const std::vector<KeptSet> sets = read_kept(kept);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].edits.lists.kill, Lines{std::string(kMaxEntryBytes, 'k')});
  EXPECT_EQ(sets[0].edits.lists.exe, Lines{"/a"});
}

TEST(LossNoteTest, ANoteIsToldAtEveryStartUntilItsUserHasSeenIt) {
  testing::TempDir dir;
  const std::filesystem::path path = dir / "state" / "joutai_lost.txt";
  const std::string note = jp("「a」の変更:\n") + "/x/joutai_unsaved.INI: No space left on device";
  {
    LossNote run(path);
    EXPECT_TRUE(run.earlier().empty());
    // write reports true once the note is stored. This scope ends without told(), so the note
    // stays for the next start.
    EXPECT_TRUE(run.write(note));
  }
  {
    // A start that ends before the note is shown (a logout while it starts) leaves it there.
    const LossNote cut_short(path);
    EXPECT_EQ(cut_short.earlier(), note);
  }
  LossNote next(path);
  EXPECT_EQ(next.earlier(), note);
  // told() clears the note, so a fresh LossNote on the same path reads empty.
  next.told();
  EXPECT_TRUE(LossNote(path).earlier().empty());
}

TEST(LossNoteTest, ANoteTooLongIsCutBetweenCharacters) {
  testing::TempDir dir;
  const std::filesystem::path path = dir / "joutai_lost.txt";
  // The last character, two bytes, would straddle the end of the room.
  const std::string head(LossNote::kRoom - 1, 'x');
  LossNote(path).write(head + jp("変"));
  EXPECT_EQ(LossNote(path).earlier(), head);
}

}  // namespace
}  // namespace zorvek
