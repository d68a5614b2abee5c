/*
 * Checks how the fixture's edited object keeps the two lists bound to one named environment in the
 * INI file while the user moves the selector. The fixture stores environments A and B, puts both
 * in the selector with A current and loads A, so each test starts unchanged and stored. Moving the
 * selector with changes pending asks once whether to save: yes saves and moves, no drops the
 * changes and moves, cancel puts the selector back. An environment never stored is named through
 * the save_as callback before anything moves, and a failed save keeps the edits and the file as
 * they were.
 */
#include "store/edited_environment.h"

#include <gtest/gtest.h>

#include "editor/command.h"
#include "platform/codec.h"
#include "platform/fake/fake_list_box.h"
#include "platform/fake/fake_prompts.h"
#include "platform/fake/fake_selector.h"
#include "store/environment_store.h"
#include "store/store_error.h"
#include "support/editor_fixture.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using Lines = std::vector<std::string>;

class EditedEnvironmentTest : public testing::EditorTest {
 protected:
  // A holds three launch entries so tests can remove some and see whether the removal was saved or
  // dropped.
  EditedEnvironmentTest() {
    save_environment(ini, "A", {{"a-kill"}, {"a-exe1", "a-exe2", "a-exe3"}});
    save_environment(ini, "B", {{"b-kill"}, {"b-exe"}});
    selector.append("A");
    selector.append("B");
    selector.set_current_index(0);
    edited.load_kankyou();
  }

  // The user picks entry i in the selector.
  void choose(int i) {
    selector.set_current_index(i);
    edited.kankyou_cmbChange();
  }
};

TEST_F(EditedEnvironmentTest, LoadFillsTheListsAndBindsTheName) {
  EXPECT_EQ(edited.kankyou_name(), "A");
  EXPECT_EQ(kill_lst.lines(), Lines{"a-kill"});
  EXPECT_EQ(active_lst.lines(), (Lines{"a-exe1", "a-exe2", "a-exe3"}));
  EXPECT_TRUE(edited.stored_flg());
  EXPECT_FALSE(edited.changed_flg());
}

TEST_F(EditedEnvironmentTest, ChoosingAnotherWithoutChangesAsksNothing) {
  choose(1);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(edited.kankyou_name(), "B");
  EXPECT_EQ(active_lst.lines(), Lines{"b-exe"});
}

TEST_F(EditedEnvironmentTest, TheSaveQuestionDecidesWhatHappensToChanges) {
  struct Case {
    Answer answer;
    Lines stored_a_exe;  // what A holds afterwards
    std::string name;    // the edited environment afterwards
    Lines shown_exe;
    bool changed;
    int shown;  // the selector's entry afterwards
  };
  const std::vector<Case> cases = {
      {Answer::yes, {"a-exe1"}, "B", {"b-exe"}, false, 1},
      {Answer::no, {"a-exe1", "a-exe2", "a-exe3"}, "B", {"b-exe"}, false, 1},
      // Cancel puts the selector back on the environment still being edited.
      {Answer::cancel, {"a-exe1", "a-exe2", "a-exe3"}, "A", {"a-exe1"}, true, 0},
  };
  // Each case restores A in the file and reselects it, removes rows 2 and 1 to leave a-exe1, and
  // marks the change; forget clears earlier prompts so only this choice's question is counted.
  for (const auto& c : cases) {
    save_environment(ini, "A", {{"a-kill"}, {"a-exe1", "a-exe2", "a-exe3"}});
    choose(0);
    active_lst.remove(2);
    active_lst.remove(1);
    edited.set_changed();
    prompts.forget();
    prompts.answer(c.answer);

    choose(1);

    ASSERT_EQ(prompts.shown().size(), 1u);
    // The question names the environment being left, not the one chosen.
    EXPECT_EQ(prompts.shown()[0].text, "A" + jp(" は、変更されています。保存しますか？"));
    EXPECT_EQ(load_environment(ini, "A").exe, c.stored_a_exe);
    EXPECT_EQ(edited.kankyou_name(), c.name);
    EXPECT_EQ(active_lst.lines(), c.shown_exe);
    EXPECT_EQ(edited.changed_flg(), c.changed);
    EXPECT_EQ(selector.current_index(), c.shown);
  }
}

// After cancel the selector is back on A, so the save writes A and leaves B alone.
TEST_F(EditedEnvironmentTest, AfterCancelASaveStillGoesToTheEnvironmentBeingEdited) {
  active_lst.remove(0);
  edited.set_changed();
  prompts.answer(Answer::cancel);
  choose(1);
  edited.save_kankyou();
  EXPECT_EQ(load_environment(ini, "A").exe, (Lines{"a-exe2", "a-exe3"}));
  EXPECT_EQ(load_environment(ini, "B").exe, Lines{"b-exe"});
  EXPECT_FALSE(edited.changed_flg());
}

// With no current entry the lists are emptied, but the name and stored flag from the earlier load
// stay.
TEST_F(EditedEnvironmentTest, LoadWithoutCurrentEntryOnlyEmptiesTheLists) {
  selector.set_current_index(-1);
  edited.load_kankyou();
  EXPECT_EQ(kill_lst.count(), 0);
  EXPECT_EQ(active_lst.count(), 0);
  EXPECT_EQ(edited.kankyou_name(), "A");
  EXPECT_TRUE(edited.stored_flg());
}

TEST_F(EditedEnvironmentTest, SortingAloneLeavesNothingToAsk) {
  // Sorting reorders the list without setting the changed flag, so switching asks nothing.
  active_lst.sort_once();
  choose(1);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(EditedEnvironmentTest, ANeverStoredEnvironmentIsSavedUnderANewName) {
  int asked = 0;
  edited.set_save_as([&] {
    ++asked;
    return false;
  });
  // After unbind the environment has no stored section, so saving calls save_as; when that returns
  // false the changes stay pending.
  edited.unbind("new");
  edited.set_changed();
  edited.save_kankyou();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(edited.changed_flg());
}

TEST_F(EditedEnvironmentTest, ANeverStoredEnvironmentIsNamedBeforeTheSelectorMoves) {
  std::string offered = "not asked";
  edited.set_save_as([&] {
    // Records the selector's text at the moment save_as runs; it is empty even though choose(1)
    // already set index 1.
    offered = selector.text();
    edited.bind("X");
    edited.save_kankyou();
    selector.append("X");
    return true;
  });
  selector.set_current_index(-1);
  edited.unbind(jp("環境2"));
  edited.set_changed();
  prompts.answer(Answer::yes);

  choose(1);

  EXPECT_EQ(offered, "");  // not "B", the environment being switched to
  // A's lists, still in the editor, are saved under X, and only then is B loaded.
  EXPECT_EQ(load_environment(ini, "X").exe, (Lines{"a-exe1", "a-exe2", "a-exe3"}));
  EXPECT_EQ(load_environment(ini, "B").exe, Lines{"b-exe"});
  EXPECT_EQ(edited.kankyou_name(), "B");
  EXPECT_EQ(selector.current_index(), 1);
  EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(EditedEnvironmentTest, CancellingTheNameThatYesAskedForCancelsTheChoice) {
  edited.set_save_as([&] { return false; });  // the name dialog cancelled
  selector.set_current_index(-1);
  edited.unbind(jp("環境2"));
  edited.set_changed();
  prompts.answer(Answer::yes);

  choose(1);

  // Everything is as before the choice, the selector's -1 included.
  EXPECT_EQ(edited.kankyou_name(), jp("環境2"));
  EXPECT_FALSE(edited.stored_flg());
  EXPECT_TRUE(edited.changed_flg());
  EXPECT_EQ(active_lst.lines(), (Lines{"a-exe1", "a-exe2", "a-exe3"}));
  EXPECT_EQ(selector.current_index(), -1);

  // Whoever asks learns that nothing was saved.
  prompts.answer(Answer::yes);
  // ask_save returns false when the answer is yes but nothing gets saved.
  EXPECT_FALSE(edited.ask_save());
  EXPECT_TRUE(edited.changed_flg());
}

TEST_F(EditedEnvironmentTest, AFailedSaveKeepsTheChangesAndStopsTheLoad) {
  active_lst.remove(0);
  edited.set_changed();
  // A read-only file makes the yes-save fail; run_command returns false and shows the write error
  // as a second prompt after the question.
  testing::make_read_only((dir / "joutai.INI"));
  const std::string before = testing::read_file(dir / "joutai.INI");
  prompts.answer(Answer::yes);

  selector.set_current_index(1);
  EXPECT_FALSE(run_command(prompts, [&] { edited.kankyou_cmbChange(); }));

  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[1].kind, FakePrompts::Kind::error);
  EXPECT_EQ(prompts.shown()[1].text,
            codec::to_cp932((dir / "joutai.INI").string()) + jp(" に書き込めません."));
  EXPECT_TRUE(edited.changed_flg());
  EXPECT_EQ(edited.kankyou_name(), "A");
  EXPECT_EQ(active_lst.lines(), (Lines{"a-exe2", "a-exe3"}));
  EXPECT_EQ(testing::read_file(dir / "joutai.INI"), before);
}

TEST_F(EditedEnvironmentTest, AnEntryTooLongToStoreChangesNothingInTheFile) {
  // One byte over kMaxEntryBytes cannot be stored, so save_kankyou throws StoreError with the
  // file's bytes and the changed flag unchanged.
  active_lst.insert(1, std::string(kMaxEntryBytes + 1, 'x'));
  edited.set_changed();
  const std::string before = testing::read_file(dir / "joutai.INI");
  EXPECT_THROW(edited.save_kankyou(), StoreError);
  EXPECT_EQ(testing::read_file(dir / "joutai.INI"), before);
  EXPECT_TRUE(edited.changed_flg());
}

}  // namespace
}  // namespace zorvek
