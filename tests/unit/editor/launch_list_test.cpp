/*
 * Tests the launch-list commands: dropping files, launching, sorting, editing and deleting
 * entries. Each test calls the free command functions directly with the fixture's fake list box,
 * change flag and prompts. It then checks the resulting lines, which line is current, whether the
 * environment is marked changed and which messages were shown. Refused names are not added; each
 * drop gathers them into one message, grouped by the reason they were refused.
 */
#include "editor/launch_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/codec.h"
#include "platform/fake/fake_list_box.h"
#include "platform/fake/fake_name_dialog.h"
#include "platform/fake/fake_prompts.h"
#include "platform/fake/fake_selector.h"
#include "platform/fake/fake_shell.h"
#include "support/editor_fixture.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using Lines = std::vector<std::string>;

class LaunchListTest : public testing::EditorTest {
 protected:
  // Passes the fixture's list, edited state and prompts, so a case only gives the paths dropped.
  void drop(const Lines& utf8_paths) { drop_files(utf8_paths, active_lst, edited, prompts); }

  FakeNameDialog get_name_dlg;
  FakeShell shell;
};

TEST_F(LaunchListTest, DroppedFilesAreAppendedOnceInTheOrderGiven) {
  // File names are told apart as the file system does: by their bytes, letter case counting.
  struct Case {
    Lines dropped;
    Lines lines;
    bool changed;
  };
  // Every case starts from a list holding "/home/u/Doc.txt". In the third case "/HOME/U/DOC.TXT"
  // differs in its bytes and is appended, while "/home/u/Doc.txt" matches the existing line and is
  // skipped. In the fourth case both empty names are ignored, so nothing is added and nothing is
  // marked changed.
  const std::vector<Case> cases = {
      {{"/tmp/b", "/home/u/Doc.txt", "/tmp/a"}, {"/home/u/Doc.txt", "/tmp/b", "/tmp/a"}, true},
      {{"/home/u/doc.txt"}, {"/home/u/Doc.txt", "/home/u/doc.txt"}, true},
      {{"/HOME/U/DOC.TXT", "/home/u/Doc.txt"}, {"/home/u/Doc.txt", "/HOME/U/DOC.TXT"}, true},
      {{"", ""}, {"/home/u/Doc.txt"}, false},
      {{"/home/u", ""}, {"/home/u/Doc.txt", "/home/u"}, true},  // a folder
  };
  for (const auto& c : cases) {
    // Reset per case so each case starts from the same single line and a clear change flag.
    active_lst.set_lines({"/home/u/Doc.txt"});
    edited.clear_changed();
    drop(c.dropped);
    EXPECT_EQ(active_lst.lines(), c.lines);
    // The last line is made current even when nothing was appended: in the fourth case the count
    // is 1 and the current line is 0.
    EXPECT_EQ(active_lst.current(), active_lst.count() - 1);
    EXPECT_EQ(edited.changed_flg(), c.changed);
  }
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(LaunchListTest, ANameLongerThanAnEntryCanHoldIsRefusedAndNamed) {
  std::string kana;
  // Each of these kana takes 2 bytes in CP932, so 127 of them plus the leading slash come to 255
  // bytes, one over the limit.
  for (int i = 0; i < 127; ++i) kana += "あ";
  // The too_long name below is 1 + 254 = 255 bytes and is refused.
  const std::string longest = "/" + std::string(253, 'x');  // 254 bytes: still taken
  const std::string too_long = "/" + std::string(254, 'y');
  const std::string kana_too_long = "/" + kana;  // 1 + 254 bytes in CP932
  // Of the four names, only the 254-byte one is stored. The message lists the over-long names
  // first, in the order dropped, then after a blank line the names with characters that cannot be
  // held, each such character shown as "?".
  drop({too_long, longest, kana_too_long, "/tmp/한.txt"});

  EXPECT_EQ(active_lst.lines(), Lines{longest});
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].kind, FakePrompts::Kind::message);
  EXPECT_EQ(
      prompts.shown()[0].text,
      jp("次のファイルは、名前が長すぎる（254バイトを超える）ため、起動一覧に登録できません。\n") +
          too_long + "\n" + jp(kana_too_long) + "\n\n" +
          jp("次のファイルは、名前に扱えない文字が含まれているため、起動一覧に登録できません。\n"
             "/tmp/?.txt"));

  // A drop in which every name is refused leaves the list and the change flag untouched.
  edited.clear_changed();
  drop({too_long});
  EXPECT_FALSE(edited.changed_flg());
  EXPECT_EQ(active_lst.lines(), Lines{longest});
}

TEST_F(LaunchListTest, ANameThatCannotBeHeldIsRefusedAndNamed) {
  // Each character that cannot be held becomes one "?": "ö€" shows as two, and the emoji as one.
  drop({"/tmp/한.txt", "/tmp/a.txt", "/tmp/ö€.txt", "/tmp/b😀"});
  EXPECT_EQ(active_lst.lines(), (Lines{"/tmp/a.txt"}));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].kind, FakePrompts::Kind::message);
  EXPECT_EQ(prompts.shown()[0].text,
            jp("次のファイルは、名前に扱えない文字が含まれているため、起動一覧に登録できません。\n"
               "/tmp/?.txt\n/tmp/??.txt\n/tmp/b?"));

  edited.clear_changed();
  drop({"/tmp/한.txt"});
  EXPECT_FALSE(edited.changed_flg());
}

TEST_F(LaunchListTest, LaunchNowOpensTheSelectedEntriesOneAfterAnother) {
  // Entries 0, 2 and 3 are selected, but the empty entry 2 is never handed to the shell, so only
  // two opens are made.
  active_lst.set_lines({"/missing.txt", "/not-selected", "", "/home/b.txt"});
  for (const int i : {0, 2, 3}) active_lst.set_selected(i, true);
  shell.set_result("/missing.txt", OpenResult::not_found);
  std::vector<std::size_t> messages_before;
  // Records how many messages were up before each open. The expected {0, 1} shows the missing-file
  // message comes right after its own launch and before the next one.
  shell.on_open([&](const FakeShell::Call&) { messages_before.push_back(prompts.shown().size()); });

  action_active_actExecute(active_lst, shell, prompts);

  // Each in its folder by the system's rule: Windows separates folders with "\\" only.
  const bool posix = std::filesystem::path::preferred_separator == '/';
  // On POSIX each entry's folder is its parent: "/" for "/missing.txt" and "/home" for
  // "/home/b.txt".
  const std::vector<FakeShell::Call> calls = {{"/missing.txt", posix ? "/" : ""},
                                              {"/home/b.txt", posix ? "/home" : ""}};
  EXPECT_EQ(shell.calls(), calls);
  EXPECT_EQ(messages_before, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(prompts.shown().size(), 1u);
  EXPECT_FALSE(edited.changed_flg());
}

TEST_F(LaunchListTest, SortOrdersOnceWithoutMarkingChanged) {
  // Case-blind order puts "/B" between "/a" and "/c". The drop afterwards lands at the end, so the
  // sort is a single reordering, not a lasting sorted order.
  active_lst.set_lines({"/c", "/a", "/B"});
  sort_active_actExecute(active_lst);
  EXPECT_EQ(active_lst.lines(), (Lines{"/a", "/B", "/c"}));
  EXPECT_FALSE(edited.changed_flg());
  drop({"/0"});
  EXPECT_EQ(active_lst.lines().back(), "/0");
}

TEST_F(LaunchListTest, EditReplacesTheFirstSelectedEntryOrComplains) {
  active_lst.set_lines({"/a", "/b", "/c", "/d"});
  // With nothing selected, the command only shows the message: no dialog, no change.
  edit_active_actExecute(active_lst, get_name_dlg, prompts, edited);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, jp("編集する起動一覧の項目をクリックして選択して下さい。"));
  EXPECT_TRUE(get_name_dlg.shown().empty());
  EXPECT_FALSE(edited.changed_flg());

  // Of the two selected entries, only the first (index 1) is edited, and the dialog opens holding
  // its text "/b".
  active_lst.set_selected(1, true);
  active_lst.set_selected(3, true);
  get_name_dlg.ok("/x");
  edit_active_actExecute(active_lst, get_name_dlg, prompts, edited);
  EXPECT_EQ(get_name_dlg.shown().back().text, "/b");
  EXPECT_EQ(active_lst.lines(), (Lines{"/a", "/x", "/c", "/d"}));
  EXPECT_TRUE(edited.changed_flg());
}

TEST_F(LaunchListTest, DeleteRemovesTheSelectedEntriesAndAlwaysMarksChanged) {
  active_lst.set_lines({"/a", "/b", "/c", "/d"});
  // With nothing selected, no line is removed, yet the environment is still marked changed.
  delete_active_actExecute(active_lst, edited);
  EXPECT_EQ(active_lst.count(), 4);
  EXPECT_TRUE(edited.changed_flg());

  active_lst.set_selected(1, true);
  active_lst.set_selected(2, true);
  delete_active_actExecute(active_lst, edited);
  EXPECT_EQ(active_lst.lines(), (Lines{"/a", "/d"}));
}

}  // namespace
}  // namespace zorvek
