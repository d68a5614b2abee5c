/*
 * Tests the commands that make, save, save under a name, rename and delete environments, each
 * stored as a section of joutai.INI. The fixture stores A and B, lists them in the selector and
 * tray menu and loads A. Each test queues answers on the fake prompts and name dialog, calls a
 * command with parts, then checks the file, the selector, the tray captions and the edited
 * environment's name and flags. The fakes hand out queued answers in order, so the order of ok,
 * cancel and answer calls must match the order in which the command shows its dialogs.
 */
#include "editor/environment_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "platform/codec.h"
#include "platform/fake/fake_list_box.h"
#include "platform/fake/fake_name_dialog.h"
#include "platform/fake/fake_prompts.h"
#include "platform/fake/fake_selector.h"
#include "platform/fake/fake_tray_menu.h"
#include "store/environment_store.h"
#include "store/store_error.h"
#include "support/editor_fixture.h"
#include "support/temp_dir.h"
#include "switch/environment_switch.h"

namespace zorvek {
namespace {

using Lines = std::vector<std::string>;
using Shown = FakeNameDialog::Shown;
// The commands that ask for a name, whatever they return.
using NameCommand = std::function<void(const EnvironmentParts&)>;

// The delete question is the environment's name followed by this text, e.g. "B" + kDeleteQuestion
// when B is deleted.
const std::string kDeleteQuestion = jp(" を削除します。\n本当に削除してよろしいですか？");

// ini, edited, selector, kill_lst, active_lst, prompts and dir come from testing::EditorTest; this
// class adds the name dialog and the tray menu and bundles all of them into parts.
class EnvironmentCommandsTest : public testing::EditorTest {
 protected:
  EnvironmentCommandsTest() {
    // The editor's save-under-a-name hook goes back to save_as_kankyou, so a Yes to the save
    // question for an environment never stored opens the name dialog.
    edited.set_save_as([this] { return save_as_kankyou(parts); });
    // The sections are written before the selector lists them and before load(0), so the load
    // reads A's stored lists; the tray items are built last, from the selector's entries.
    save_environment(ini, "A", {{"a-kill"}, {"a-exe"}});
    save_environment(ini, "B", {{"b-kill"}, {"b-exe"}});
    selector.append("A");
    selector.append("B");
    load(0);
    make_kankyou_items(selector, tray_pop);
  }

  // Loads by selector position: the index is set first because load_kankyou loads the entry the
  // selector is on, so load(1) edits B.
  void load(int i) {
    selector.set_current_index(i);
    edited.load_kankyou();
  }

  Lines tray() const {
    Lines captions;
    for (const auto& item : tray_pop.environments()) captions.push_back(item.caption);
    return captions;
  }

  // The raw bytes of the settings file, so comparing with an earlier copy catches any write at
  // all.
  std::string file() const { return testing::read_file(dir / "joutai.INI"); }

  FakeNameDialog get_name_dlg;
  FakeTrayMenu tray_pop;
  // Declared after the name dialog and the tray menu, so those members are built before parts
  // refers to them.
  EnvironmentParts parts{ini,        edited,   selector,     kill_lst,
                         active_lst, tray_pop, get_name_dlg, prompts};
};

// With A changed and No to the save question, the new environment gets a default name from the
// listed environments, here 環境2 with two entries. It lives only in the editor (not stored, not
// listed, file untouched) until a save asks for its name.
TEST_F(EnvironmentCommandsTest, ANewEnvironmentLivesOnlyInTheEditorUntilItIsNamed) {
  active_lst.insert(1, "unsaved");
  edited.set_changed();
  const std::string before = file();
  prompts.answer(Answer::no);

  make_kankyouClick(parts);

  EXPECT_EQ(kill_lst.count() + active_lst.count(), 0);
  EXPECT_EQ(edited.kankyou_name(), jp("環境2"));
  EXPECT_FALSE(edited.stored_flg());
  EXPECT_FALSE(edited.changed_flg());
  // Index -1 with empty text: the selector is on no entry while the unnamed environment is edited.
  EXPECT_EQ(selector.current_index(), -1);
  EXPECT_EQ(selector.text(), "");
  EXPECT_EQ(tray(), (Lines{"A", "B"}));
  EXPECT_EQ(file(), before);

  active_lst.insert(0, "new-exe");
  get_name_dlg.ok("C");
  // An environment never stored has no name to save under, so the save opens the name dialog with
  // nothing offered; C is appended after A and B in the file, the selector (index 2) and the tray.
  save_kankyou_actExecute(parts);

  // Each Shown entry is the dialog's caption, its label and the text it offered.
  EXPECT_EQ(get_name_dlg.shown(), (std::vector<Shown>{{jp("名前を付けて保存"), jp("保存名"), ""}}));
  EXPECT_EQ(load_environment(ini, "C").exe, Lines{"new-exe"});
  EXPECT_EQ(selector.lines(), (Lines{"A", "B", "C"}));
  EXPECT_EQ(selector.current_index(), 2);
  EXPECT_EQ(tray(), (Lines{"A", "B", "C"}));
  EXPECT_EQ(edited.kankyou_name(), "C");
  EXPECT_TRUE(edited.stored_flg());
  EXPECT_FALSE(edited.changed_flg());
}

TEST_F(EnvironmentCommandsTest, CancellingTheNameChangesNothing) {
  // Both naming commands, run in turn on the same fixture.
  for (const NameCommand& command :
       {NameCommand(saveas_kankyou_actExecute), NameCommand(change_kankyouname_actExecute)}) {
    active_lst.insert(1, "unsaved");
    edited.set_changed();
    const std::string before = file();
    // Cancelled after typing: the typed text is dropped and nothing is written or renamed.
    get_name_dlg.cancel("typed");

    command(parts);

    EXPECT_EQ(get_name_dlg.shown().back().text, "A");  // offered the edited name
    EXPECT_EQ(file(), before);
    EXPECT_EQ(edited.kankyou_name(), "A");
    EXPECT_TRUE(edited.stored_flg());
    EXPECT_TRUE(edited.changed_flg());
    EXPECT_EQ(active_lst.lines(), (Lines{"a-exe", "unsaved"}));
    EXPECT_EQ(selector.lines(), (Lines{"A", "B"}));
    EXPECT_EQ(selector.current_index(), 0);
    // The change is cleared before A is reloaded, so the next round starts from A's stored lists
    // with nothing pending.
    edited.clear_changed();
    load(0);
  }
}

TEST_F(EnvironmentCommandsTest, ANewEnvironmentAsksAboutUnsavedChangesFirst) {
  // One round per answer to the save question that making a new environment asks while A has an
  // unsaved change.
  struct Case {
    Answer answer;
    bool made;         // the new environment is being edited afterwards
    Lines stored_exe;  // what A holds afterwards
  };
  const std::vector<Case> cases = {
      {Answer::cancel, false, {"a-exe"}},
      {Answer::no, true, {"a-exe"}},
      {Answer::yes, true, {"a-exe", "unsaved"}},
  };
  for (const auto& c : cases) {
    // A is rewritten and reloaded each round, because the Yes round stores the extra line into A;
    // every answer starts from the same file and lists.
    save_environment(ini, "A", {{"a-kill"}, {"a-exe"}});
    edited.clear_changed();
    load(0);
    active_lst.insert(1, "unsaved");
    edited.set_changed();
    // Prompts from earlier rounds are dropped, so shown() holds only this round's question.
    prompts.forget();
    prompts.answer(c.answer);

    make_kankyouClick(parts);

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, "A" + jp(" は、変更されています。保存しますか？"));
    EXPECT_EQ(load_environment(ini, "A").exe, c.stored_exe);
    if (c.made) {
      EXPECT_EQ(edited.kankyou_name(), jp("環境2"));
      EXPECT_FALSE(edited.stored_flg());
      EXPECT_FALSE(edited.changed_flg());  // saved or given up: nothing of it is left to ask about
      EXPECT_EQ(active_lst.count(), 0);
      EXPECT_EQ(selector.current_index(), -1);
    } else {
      EXPECT_EQ(edited.kankyou_name(), "A");
      EXPECT_TRUE(edited.changed_flg());
      EXPECT_EQ(active_lst.lines(), (Lines{"a-exe", "unsaved"}));
      EXPECT_EQ(selector.current_index(), 0);
    }
  }
}

TEST_F(EnvironmentCommandsTest, CancellingTheNameThatYesAskedForCancelsTheNewEnvironment) {
  // An environment never stored, then given a change, so the second new-environment command has
  // something to ask about.
  make_kankyouClick(parts);
  active_lst.insert(0, "new-exe");
  edited.set_changed();
  prompts.answer(Answer::yes);
  get_name_dlg.cancel();

  // Yes needs a name, and cancelling the name dialog cancels the whole command: the unsaved lists
  // and the changed flag stay and no section is written.
  make_kankyouClick(parts);

  EXPECT_EQ(get_name_dlg.shown().size(), 1u);
  EXPECT_EQ(active_lst.lines(), Lines{"new-exe"});
  EXPECT_TRUE(edited.changed_flg());
  EXPECT_EQ(ini.read_sections(), (Lines{"A", "B"}));
}

// Choosing B while A has a change asks the save question; Cancel puts the selector back on A and
// leaves A being edited.
TEST_F(EnvironmentCommandsTest, AfterACancelledChoiceTheNameCommandsActOnTheEditedEnvironment) {
  // Editing A with a change; B is chosen in the selector and the save question cancelled.
  for (const NameCommand& command :
       {NameCommand(change_kankyouname_actExecute), NameCommand(saveas_kankyou_actExecute)}) {
    save_environment(ini, "A", {{"a-kill"}, {"a-exe"}});
    save_environment(ini, "B", {{"b-kill"}, {"b-exe"}});
    edited.clear_changed();
    load(0);
    active_lst.insert(1, "unsaved");
    edited.set_changed();
    prompts.answer(Answer::cancel);
    selector.set_current_index(1);
    edited.kankyou_cmbChange();
    EXPECT_EQ(selector.current_index(), 0);  // back on the environment being edited
    EXPECT_EQ(selector.text(), "A");

    get_name_dlg.ok();  // confirms what the dialog offers
    // The confirmed name is A's own, so the command saves into A; B keeps its list and no section
    // is added.
    command(parts);

    EXPECT_EQ(get_name_dlg.shown().back().text, "A");
    EXPECT_EQ(load_environment(ini, "B").exe, Lines{"b-exe"});
    EXPECT_EQ(load_environment(ini, "A").exe, (Lines{"a-exe", "unsaved"}));
    EXPECT_EQ(ini.read_sections(), (Lines{"A", "B"}));
    EXPECT_EQ(selector.lines(), (Lines{"A", "B"}));
    EXPECT_EQ(edited.kankyou_name(), "A");
  }
}

TEST_F(EnvironmentCommandsTest, TheNameDialogOffersTheEditedNameNotWhatTheSelectorShows) {
  // Whatever the selector happens to show (typed text, another entry), the edited name is offered.
  selector.type("typed");
  get_name_dlg.cancel();
  saveas_kankyou_actExecute(parts);
  EXPECT_EQ(get_name_dlg.shown().back().text, "A");

  // After a new environment is made, moving the selector to B must not make the save offer B's
  // name.
  make_kankyouClick(parts);
  selector.set_current_index(1);
  get_name_dlg.cancel();
  save_kankyou_actExecute(parts);
  EXPECT_EQ(get_name_dlg.shown().back().text, "");  // a new environment has no name yet
}

TEST_F(EnvironmentCommandsTest, NamesAreTheSameEnvironmentByTheSettingsFilesRule) {
  // Full-width letters are not folded by the file: 環境Ａ and 環境ａ are two environments.
  const std::string lower = jp("環境ａ");
  const std::string upper = jp("環境Ａ");
  save_environment(ini, lower, {{"lower-kill"}, {}});
  selector.append(lower);
  get_name_dlg.ok(upper);

  // Renaming A to 環境Ａ matches no stored name, so A's section goes and 環境Ａ is added at the end of
  // the file, the selector (index 2) and the tray, carrying A's lists while 環境ａ keeps its own.
  change_kankyouname_actExecute(parts);

  EXPECT_EQ(ini.read_sections(), (Lines{"B", lower, upper}));
  EXPECT_EQ(selector.lines(), (Lines{"B", lower, upper}));
  EXPECT_EQ(selector.current_index(), 2);
  EXPECT_EQ(load_environment(ini, upper).kill, Lines{"a-kill"});
  EXPECT_EQ(load_environment(ini, lower).kill, Lines{"lower-kill"});
  EXPECT_EQ(tray(), (Lines{"B", lower, upper}));

  // ASCII letters are folded: renaming to "b" is saving into B, listed once.
  get_name_dlg.ok("b");
  // Yes answers the question about replacing B.
  prompts.answer(Answer::yes);
  change_kankyouname_actExecute(parts);
  // B keeps its stored spelling and its place, 環境Ａ is gone, and the selector is on B at index 0.
  EXPECT_EQ(ini.read_sections(), (Lines{"B", lower}));
  EXPECT_EQ(selector.lines(), (Lines{"B", lower}));
  EXPECT_EQ(selector.current_index(), 0);
  EXPECT_EQ(load_environment(ini, "B").kill, Lines{"a-kill"});
}

TEST_F(EnvironmentCommandsTest, SavingUnderAnotherEnvironmentsNameReplacesItsLists) {
  // Both spellings name B by the file's rule.
  for (const std::string typed : {"B", "b"}) {
    save_environment(ini, "B", {{"b-kill"}, {"b-exe"}});
    load(0);
    active_lst.insert(1, "more");
    get_name_dlg.ok(typed);
    prompts.answer(Answer::yes);

    // The save replaces B's exe list with A's edited one, leaves A's stored list alone, and the
    // edited name takes B's stored spelling even when b was typed.
    EXPECT_TRUE(save_as_kankyou(parts));

    EXPECT_EQ(load_environment(ini, "B").exe, (Lines{"a-exe", "more"}));
    EXPECT_EQ(load_environment(ini, "A").exe, Lines{"a-exe"});
    EXPECT_EQ(ini.read_sections(), (Lines{"A", "B"}));
    EXPECT_EQ(selector.lines(), (Lines{"A", "B"}));
    EXPECT_EQ(selector.current_index(), 1);
    EXPECT_EQ(edited.kankyou_name(), "B");
    EXPECT_EQ(tray(), (Lines{"A", "B"}));
  }
}

TEST_F(EnvironmentCommandsTest, RenameMovesTheListsWithTheirUnsavedChanges) {
  kill_lst.insert(1, "more-kill");
  edited.set_changed();
  get_name_dlg.ok("C");

  change_kankyouname_actExecute(parts);

  EXPECT_EQ(get_name_dlg.shown(),
            (std::vector<Shown>{{jp("名前を付けて保存"), jp("保存名"), "A"}}));
  EXPECT_EQ(ini.read_sections(), (Lines{"B", "C"}));
  EXPECT_EQ(load_environment(ini, "C").kill, (Lines{"a-kill", "more-kill"}));
  EXPECT_EQ(selector.lines(), (Lines{"B", "C"}));
  EXPECT_EQ(selector.current_index(), 1);
  EXPECT_EQ(tray(), (Lines{"B", "C"}));
  EXPECT_EQ(edited.kankyou_name(), "C");
  EXPECT_FALSE(edited.changed_flg());
  EXPECT_EQ(kill_lst.lines(), (Lines{"a-kill", "more-kill"}));
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(EnvironmentCommandsTest, RenamingToTheSameNameIsAPlainSaveThatTakesItsSpelling) {
  struct Case {
    std::string typed;
    bool renamed;  // what the command returns
  };
  for (const Case& c : {Case{"A", false}, Case{"a", true}}) {
    SCOPED_TRACE(c.typed);
    // The file is written byte for byte each round so that it can be compared whole afterwards.
    testing::write_file(dir / "joutai.INI", "[A]\r\nkill0=a-kill\r\nexe0=a-exe\r\n[B]\r\n");
    load(0);
    make_kankyou_items(selector, tray_pop);
    active_lst.insert(1, "more");
    edited.set_changed();
    get_name_dlg.ok(c.typed);

    // Typing "A" is a plain save and returns false; "a" names the same section, returns true and
    // rewrites the header as [a]; neither asks the replace question.
    EXPECT_EQ(change_kankyouname_actExecute(parts), c.renamed);

    // Keys are numbered per list (kill0, exe0, exe1) and lines end in CR LF; only the header's
    // spelling differs between the rounds.
    EXPECT_EQ(file(), "[" + c.typed + "]\r\nkill0=a-kill\r\nexe0=a-exe\r\nexe1=more\r\n[B]\r\n");
    EXPECT_EQ(selector.lines(), (Lines{c.typed, "B"}));
    EXPECT_EQ(selector.current_index(), 0);
    EXPECT_EQ(selector.text(), c.typed);
    EXPECT_EQ(tray(), (Lines{c.typed, "B"}));
    EXPECT_EQ(edited.kankyou_name(), c.typed);
    EXPECT_TRUE(edited.stored_flg());
    EXPECT_FALSE(edited.changed_flg());
    EXPECT_EQ(active_lst.lines(), (Lines{"a-exe", "more"}));
    EXPECT_TRUE(prompts.shown().empty()) << "the environment's own name replaces nothing";
    // The selector is rebuilt from A and B because the "a" round changed its first entry.
    selector.clear();
    selector.append("A");
    selector.append("B");
  }
}

TEST_F(EnvironmentCommandsTest, AnotherEnvironmentsNameIsTakenOnlyAfterYes) {
  // Every way a name is given: the rename and the save under a name of a stored environment; the
  // save and the new-environment command of one never stored, where the name dialog follows the
  // save question's Yes.
  struct Case {
    const char* what;
    bool never_stored;
    bool save_question;  // the name is asked for by the save question's Yes
    NameCommand command;
  };
  // The never_stored cases first make a new environment with a change; save_question marks the one
  // where the name dialog comes from the save question's Yes.
  const Case cases[] = {
      {"save under a name", false, false, saveas_kankyou_actExecute},
      {"rename", false, false, change_kankyouname_actExecute},
      {"save of a new environment", true, false, save_kankyou_actExecute},
      {"new environment after Yes", true, true, make_kankyouClick},
  };
  for (const Case& c : cases) {
    for (const Answer answer : {Answer::no, Answer::yes}) {
      SCOPED_TRACE(std::string(c.what) + (answer == Answer::yes ? ", Yes" : ", No"));
      testing::write_file(dir / "joutai.INI",
                          "[A]\r\nexe0=a-exe\r\n[B]\r\nexe0=b-exe\r\nexe1=b-exe2\r\n");
      selector.clear();
      selector.append("A");
      selector.append("B");
      load(0);
      if (c.never_stored) {
        make_kankyouClick(parts);
        active_lst.insert(0, "new-exe");
        edited.set_changed();
      } else {
        active_lst.insert(1, "more");
      }
      const Lines edited_exe = active_lst.lines();
      const std::string before = file();
      prompts.forget();
      // Answers queued in the order they are asked for: the save question's Yes when there is one,
      // the name b, the answer about replacing B, and after No a cancel for the name dialog shown
      // again.
      if (c.save_question) prompts.answer(Answer::yes);
      get_name_dlg.ok("b");
      prompts.answer(answer);
      if (answer == Answer::no) get_name_dlg.cancel();
      const std::size_t shown_before = get_name_dlg.shown().size();

      c.command(parts);

      const auto& shown = prompts.shown();
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.back().kind, FakePrompts::Kind::yes_no);
      EXPECT_EQ(shown.back().text, jp("「B」は既にあります。置き換えますか？"));
      if (answer == Answer::no) {
        // Back in the name dialog with the name typed, to be changed or cancelled.
        ASSERT_EQ(get_name_dlg.shown().size(), shown_before + 2);
        EXPECT_EQ(get_name_dlg.shown().back().text, "b");
        EXPECT_EQ(file(), before);
        EXPECT_EQ(active_lst.lines(), edited_exe);
      } else {
        // After Yes only one dialog, and B's exe list becomes the edited one, with B still the
        // last entry.
        EXPECT_EQ(get_name_dlg.shown().size(), shown_before + 1);
        EXPECT_EQ(load_environment(ini, "B").exe, edited_exe);
        EXPECT_EQ(selector.lines().back(), "B");
      }
      // The change is cleared so that the next round's reload has nothing pending.
      edited.clear_changed();
    }
  }
}

TEST_F(EnvironmentCommandsTest, ANewEnvironmentsDefaultNameNeverErasesTheEnvironmentOfThatName) {
  // With 環境3 stored and listed there are three entries, so the new environment's default name is
  // also 環境3.
  const std::string taken = jp("環境3");
  save_environment(ini, taken, {{"k3"}, {"e3"}});
  selector.append(taken);
  make_kankyou_items(selector, tray_pop);

  make_kankyouClick(parts);
  ASSERT_EQ(edited.kankyou_name(), taken);
  active_lst.insert(0, "new");
  prompts.answer(Answer::yes);
  // Deleting the never-stored environment of that name asks with the name but erases nothing
  // stored; A, the first entry, is loaded again.
  delete_kankyouClick(parts);

  EXPECT_EQ(prompts.shown().back().text, taken + kDeleteQuestion);
  EXPECT_EQ(load_environment(ini, taken).exe, Lines{"e3"});
  EXPECT_EQ(selector.lines(), (Lines{"A", "B", taken}));
  EXPECT_EQ(tray(), (Lines{"A", "B", taken}));
  EXPECT_EQ(edited.kankyou_name(), "A");  // back to the first environment
  EXPECT_EQ(active_lst.lines(), Lines{"a-exe"});

  make_kankyouClick(parts);
  ASSERT_EQ(edited.kankyou_name(), taken);
  active_lst.insert(0, "new");
  get_name_dlg.ok("N");
  // Renaming the never-stored 環境3 stores it as N and leaves the stored 環境3 as it was.
  change_kankyouname_actExecute(parts);

  EXPECT_EQ(load_environment(ini, taken).exe, Lines{"e3"});
  EXPECT_EQ(load_environment(ini, "N").exe, Lines{"new"});
  EXPECT_EQ(selector.lines(), (Lines{"A", "B", taken, "N"}));
  EXPECT_EQ(edited.kankyou_name(), "N");
}

// Deleting B, which has an unsaved change, asks only the delete question: the section is removed
// at once, the change dropped and the first remaining environment loaded.
TEST_F(EnvironmentCommandsTest, DeleteErasesAtOnceAndLoadsTheFirstRemaining) {
  load(1);
  kill_lst.insert(1, "unsaved");
  edited.set_changed();
  prompts.answer(Answer::yes);

  delete_kankyouClick(parts);

  ASSERT_EQ(prompts.shown().size(), 1u);  // no save question
  EXPECT_EQ(prompts.shown()[0].kind, FakePrompts::Kind::yes_no);
  EXPECT_EQ(prompts.shown()[0].text, "B" + kDeleteQuestion);
  EXPECT_EQ(ini.read_sections(), Lines{"A"});
  EXPECT_EQ(selector.lines(), Lines{"A"});
  EXPECT_EQ(selector.current_index(), 0);
  EXPECT_EQ(tray(), Lines{"A"});
  EXPECT_EQ(edited.kankyou_name(), "A");
  EXPECT_EQ(kill_lst.lines(), Lines{"a-kill"});
  EXPECT_FALSE(edited.changed_flg());
}

TEST_F(EnvironmentCommandsTest, OnlyYesDeletes) {
  // No and Cancel both leave the file, the selector and the editor as they were.
  for (const Answer answer : {Answer::no, Answer::cancel}) {
    const std::string before = file();
    prompts.answer(answer);
    delete_kankyouClick(parts);
    EXPECT_EQ(file(), before);
    EXPECT_EQ(selector.lines(), (Lines{"A", "B"}));
    EXPECT_EQ(edited.kankyou_name(), "A");
    EXPECT_EQ(active_lst.lines(), Lines{"a-exe"});
  }
}

// Cancelling the save question when B is chosen keeps A being edited, so the delete removes A and
// then loads B, the first remaining.
TEST_F(EnvironmentCommandsTest, DeleteRemovesTheEditedEnvironmentNotTheOneTheSelectorShows) {
  edited.set_changed();
  prompts.answer(Answer::cancel);
  selector.set_current_index(1);
  edited.kankyou_cmbChange();
  ASSERT_EQ(edited.kankyou_name(), "A");
  prompts.answer(Answer::yes);

  delete_kankyouClick(parts);

  EXPECT_EQ(ini.read_sections(), Lines{"B"});
  EXPECT_EQ(selector.lines(), Lines{"B"});
  EXPECT_EQ(edited.kankyou_name(), "B");
}

TEST_F(EnvironmentCommandsTest, AfterTheLastDeleteASaveAsksForANameAgain) {
  // Two Yes answers for two deletes; B is deleted second, as the first remaining after A.
  prompts.answer(Answer::yes);
  prompts.answer(Answer::yes);
  delete_kankyouClick(parts);
  delete_kankyouClick(parts);

  EXPECT_EQ(prompts.shown()[1].text, "B" + kDeleteQuestion);
  EXPECT_TRUE(ini.read_sections().empty());
  EXPECT_EQ(selector.current_index(), -1);
  EXPECT_EQ(tray(), Lines{});
  EXPECT_EQ(kill_lst.count() + active_lst.count(), 0);
  // With no environment left the default name is counted from zero entries, 環境0, and it is not
  // stored.
  EXPECT_EQ(edited.kankyou_name(), jp("環境0"));
  EXPECT_FALSE(edited.stored_flg());

  active_lst.insert(0, "x");
  get_name_dlg.cancel();
  // The save then has to ask for a name, and cancelling it writes nothing.
  save_kankyou_actExecute(parts);
  EXPECT_EQ(get_name_dlg.shown().size(), 1u);
  EXPECT_TRUE(ini.read_sections().empty());
}

// kankyou_name_problem returns the message to show, or nullopt for a usable name. The reserved
// name is matched whole with ASCII case folded, so Zorveksystem2 passes; space and tab are refused
// at the ends while a leading full-width space is not; "[" and inner spaces are allowed.
TEST_F(EnvironmentCommandsTest, NamesTheSettingsFileCannotHoldAreRefused) {
  const std::string line_break = jp("環境名に改行は使えません。");
  const std::string bracket = jp("環境名に「]」は使えません。");
  const std::string blank = jp("環境名の先頭と末尾に空白は使えません。");
  const std::string system =
      jp("「Zorveksystem」は設定の保存に使う名前なので、環境名には使えません。");
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"", jp("環境名を入力して下さい。")},
      {"a\nb", line_break},
      {"a\r", line_break},
      {"a]b", bracket},
      {"]", bracket},
      {" a", blank},
      {"a\t", blank},
      {"Zorveksystem", system},
      {"zorvekSYSTEM", system},
      {"Zorveksystem2", std::nullopt},
      {"a[b c", std::nullopt},
      {jp("ゾーン"), std::nullopt},  // "ゾ" ends in the byte of "]"
      {jp("　全角"), std::nullopt},
  };
  for (const auto& [name, problem] : cases) {
    EXPECT_EQ(kankyou_name_problem(name), problem) << codec::to_utf8(name);
  }
}

TEST_F(EnvironmentCommandsTest, ARefusedNameIsExplainedAndAskedForAgain) {
  const std::string before = file();
  // Queued: two refused names, then a cancel. Each refusal shows a message and reopens the dialog
  // with the refused text; the final cancel makes save_as_kankyou return false with the file
  // unchanged.
  get_name_dlg.ok("a]b");
  get_name_dlg.ok("ZORVEKSYSTEM");
  get_name_dlg.cancel();

  EXPECT_FALSE(save_as_kankyou(parts));

  ASSERT_EQ(get_name_dlg.shown().size(), 3u);
  EXPECT_EQ(get_name_dlg.shown()[1].text, "a]b");  // left in the field to be corrected
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].kind, FakePrompts::Kind::message);
  EXPECT_EQ(prompts.shown()[0].text, jp("環境名に「]」は使えません。"));
  EXPECT_EQ(file(), before);

  // " c" is refused for its leading blank, then "c" is stored and becomes the edited name.
  get_name_dlg.ok(" c");
  get_name_dlg.ok("c");
  EXPECT_TRUE(save_as_kankyou(parts));
  EXPECT_EQ(ini.read_sections(), (Lines{"A", "B", "c"}));
  EXPECT_EQ(edited.kankyou_name(), "c");
}

TEST_F(EnvironmentCommandsTest, AFailedSaveUnderANameLeavesTheEditorAsItWas) {
  // Mode 0444 makes joutai.INI read-only, so the write throws StoreError; the name, stored flag,
  // selector and tray stay as they were.
  ASSERT_EQ(chmod((dir / "joutai.INI").c_str(), 0444), 0);
  get_name_dlg.ok("C");
  EXPECT_THROW(save_as_kankyou(parts), StoreError);
  EXPECT_EQ(edited.kankyou_name(), "A");
  EXPECT_TRUE(edited.stored_flg());
  EXPECT_EQ(selector.lines(), (Lines{"A", "B"}));
  EXPECT_EQ(tray(), (Lines{"A", "B"}));

  // The same for an environment never stored: it keeps its default name 環境2 and stays unstored.
  make_kankyouClick(parts);
  get_name_dlg.ok("C");
  EXPECT_THROW(save_kankyou_actExecute(parts), StoreError);
  EXPECT_EQ(edited.kankyou_name(), jp("環境2"));
  EXPECT_FALSE(edited.stored_flg());
}

TEST_F(EnvironmentCommandsTest, AFailedDeleteLeavesTheEditorAsItWas) {
  // A delete that cannot write throws StoreError after Yes, and the selector entry and the loaded
  // lists stay.
  ASSERT_EQ(chmod((dir / "joutai.INI").c_str(), 0444), 0);
  prompts.answer(Answer::yes);
  EXPECT_THROW(delete_kankyouClick(parts), StoreError);
  EXPECT_EQ(selector.lines(), (Lines{"A", "B"}));
  EXPECT_EQ(active_lst.lines(), Lines{"a-exe"});
  EXPECT_EQ(edited.kankyou_name(), "A");
}

}  // namespace
}  // namespace zorvek
