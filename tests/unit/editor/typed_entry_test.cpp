/*
 * Drives the editor's typed-entry commands against fake list boxes, a fake name dialog and the
 * fixture's prompts, then checks the resulting lines, selection, changed flag and any prompts
 * shown. Each test fills a list, queues the dialog's answer with ok or cancel, then runs one
 * command. The changed flag is read from the fixture's edited object. Typed kill entries, typed
 * launch entries, launch entries chosen as files, and titles taken from the open-window list are
 * covered.
 */
#include "editor/typed_entry.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/codec.h"
#include "platform/fake/fake_list_box.h"
#include "platform/fake/fake_name_dialog.h"
#include "support/editor_fixture.h"

namespace zorvek {
namespace {

using Lines = std::vector<std::string>;

// Collects the indices whose selected flag is set, scanning 0 to count-1, so a test can compare
// the whole selection at once; an empty list gives an empty set.
std::set<int> selection(const FakeListBox& list) {
  std::set<int> out;
  for (int i = 0; i < list.count(); ++i) {
    if (list.selected(i)) out.insert(i);
  }
  return out;
}

class TypedEntryTest : public testing::EditorTest {
 protected:
  // Source list for add_titles_selecting, filled in the test that uses it.
  FakeListBox handle_lst{true};
  FakeNameDialog get_name_dlg;
};

TEST_F(TypedEntryTest, ATypedKillEntryJoinsTheListSelected) {
  struct Case {
    std::string typed;
    Lines lines;
    std::set<int> selected;
  };
  const std::vector<Case> cases = {
      {"Terminal", {"Mail", "Editor", "Terminal"}, {2}},
      {"editor", {"Mail", "Editor"}, {1}},  // there already, letter case ignored
      {std::string(254, 'x'), {"Mail", "Editor", std::string(254, 'x')}, {2}},
  };
  // Each case restarts from the same two lines with row 0 selected and the changed flag cleared,
  // so the expected set shows that the new or matched row replaces the earlier selection instead
  // of joining it.
  for (const auto& c : cases) {
    kill_lst.set_lines({"Mail", "Editor"});
    kill_lst.set_selected(0, true);
    edited.clear_changed();
    get_name_dlg.ok(c.typed);
    input_kill_actExecute(kill_lst, get_name_dlg, prompts, edited);
    EXPECT_EQ(kill_lst.lines(), c.lines);
    EXPECT_EQ(selection(kill_lst), c.selected);
    EXPECT_TRUE(edited.changed_flg());
  }
  // The dialog opens empty, whatever it held before.
  EXPECT_EQ(get_name_dlg.shown().back(),
            (FakeNameDialog::Shown{jp("終了プロセスの追加"),
                                   jp("ウィンドウのタイトル（一部でも可）"), ""}));
  // None of the three cases raises a prompt, not even the one that matched an existing line.
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(TypedEntryTest, AKillEntryLongerThanATitleOrCancelledAddsNothing) {
  kill_lst.set_lines({"Mail"});
  // 255 bytes is one past the 254 accepted above; the refusal prompt must quote the typed text.
  get_name_dlg.ok(std::string(255, 'x'));
  input_kill_actExecute(kill_lst, get_name_dlg, prompts, edited);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_NE(prompts.shown()[0].text.find(std::string(255, 'x')), std::string::npos);

  // A cancelled dialog ignores the text it holds: the list, the changed flag and the prompt count
  // stay as the refusal left them.
  get_name_dlg.cancel("Terminal");
  input_kill_actExecute(kill_lst, get_name_dlg, prompts, edited);
  EXPECT_EQ(kill_lst.lines(), Lines{"Mail"});
  EXPECT_FALSE(edited.changed_flg());
  EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(TypedEntryTest, ATypedLaunchEntryGoesThroughTheChecksOfADrop) {
  active_lst.set_lines({"/home/u/Doc.txt"});
  get_name_dlg.ok(jp("/tmp/資料.odt"));
  input_active_actExecute(active_lst, get_name_dlg, prompts, edited);
  EXPECT_EQ(active_lst.lines(), (Lines{"/home/u/Doc.txt", jp("/tmp/資料.odt")}));
  EXPECT_EQ(selection(active_lst), std::set<int>{1});
  EXPECT_TRUE(edited.changed_flg());
  EXPECT_EQ(get_name_dlg.shown().back(),
            (FakeNameDialog::Shown{jp("起動プロセスの追加"), jp("ファイル名（フルパス）"), ""}));

  // A name the drop takes as listed already is shown where it is.
  get_name_dlg.ok("/home/u/Doc.txt");
  // A typed path already in the list adds nothing and moves the selection onto the existing row 0,
  // without any prompt.
  input_active_actExecute(active_lst, get_name_dlg, prompts, edited);
  EXPECT_EQ(active_lst.count(), 2);
  EXPECT_EQ(selection(active_lst), std::set<int>{0});
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(TypedEntryTest, ChosenFilesJoinTheLaunchListAndBecomeTheSelection) {
  active_lst.set_lines({"/a", "/b"});
  active_lst.set_selected(1, true);
  // Of the four chosen files, /a is already listed and is selected in place, the name that cannot
  // be encoded is refused with one prompt showing ? for that character, and /c and /d are
  // appended; the earlier selection on /b is dropped and the current row is the last one added.
  add_active_actExecute({"/c", "/a", "/tmp/한.txt", "/d"}, active_lst, edited, prompts);
  EXPECT_EQ(active_lst.lines(), (Lines{"/a", "/b", "/c", "/d"}));
  EXPECT_EQ(selection(active_lst), (std::set<int>{0, 2, 3}));
  EXPECT_EQ(active_lst.current(), 3);
  // The name that cannot be held is refused as in a drop.
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_NE(prompts.shown()[0].text.find("/tmp/?.txt"), std::string::npos);
}

TEST_F(TypedEntryTest, EnterOnTheOpenWindowListSelectsWhatItAdded) {
  handle_lst.set_lines({"Editor", "mail", "Terminal"});
  handle_lst.set_selected(1, true);
  handle_lst.set_selected(2, true);
  kill_lst.set_lines({"MAIL", "x"});
  kill_lst.set_selected(1, true);
  // The selected titles mail and Terminal are matched against the kill list ignoring letter case:
  // mail selects the existing MAIL at row 0, Terminal is appended at row 2, and the earlier
  // selection of x is dropped.
  add_titles_selecting(handle_lst, kill_lst, edited);
  EXPECT_EQ(kill_lst.lines(), (Lines{"MAIL", "x", "Terminal"}));
  EXPECT_EQ(selection(kill_lst), (std::set<int>{0, 2}));
  EXPECT_TRUE(edited.changed_flg());
}

}  // namespace
}  // namespace zorvek
