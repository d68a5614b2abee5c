/*
 * Tests MainController wired to fakes for every widget, the window system, the shell, a fixed
 * clock and an optional scheduler, with joutai.INI kept in a temporary folder. The tracing fakes
 * append to one shared Trace, so tests can check the order of start-up steps and of the closes and
 * opens a switch makes. The tests cover start-up, following the settings file when it changes on
 * disk, the save question on closing and ending, switching environments (closing windows,
 * launching entries, logging, tray marks, queued switches), and ending from outside, where unsaved
 * edits are kept aside and offered at the next start. start() builds a fresh controller and runs
 * form_create, so one test may start several times over the same files.
 */
#include "editor/main_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "editor/help.h"
#include "platform/codec.h"
#include "platform/fake/fake_check_item.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_list_box.h"
#include "platform/fake/fake_name_dialog.h"
#include "platform/fake/fake_prompts.h"
#include "platform/fake/fake_selector.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_tray_menu.h"
#include "store/environment_store.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using Lines = std::vector<std::string>;

// Records the order in which start-up touches the parts of the window.
using Trace = std::vector<std::string>;

// Each listing returns the windows the test set and is traced as "windows"; each close request is
// traced as "close <id>".
class TracingWindows : public WindowSystem {
 public:
  explicit TracingWindows(Trace& trace) : trace_(trace) {}
  std::vector<TopLevelWindow> top_level_windows() override {
    trace_.push_back("windows");
    return windows;
  }
  // Reports the request as made but leaves the window in `windows`, so a later listing still shows
  // it.
  bool request_close(WindowId id) override {
    trace_.push_back("close " + std::to_string(id));
    return true;
  }
  // Every window asked goes at once, but those that ignore the request.
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override {
    std::vector<WindowId> gone;
    for (const WindowId id : ids) {
      if (!ignoring.contains(id)) gone.push_back(id);
    }
    // If no window went, this sleeps the whole timeout, as a real wait that ran out would; with a
    // zero timeout it returns at once.
    if (gone.empty() && timeout.count() > 0) std::this_thread::sleep_for(timeout);
    return gone;
  }
  // Set by a test before start or before a switch; given back unchanged on every listing.
  std::vector<TopLevelWindow> windows;
  // Ids of windows that never go, which leaves the switch waiting on them.
  std::set<WindowId> ignoring;

 private:
  Trace& trace_;
};

// Traces each set_text as "count_lbl", so start-up's order can be checked.
class FakeLabel : public Label {
 public:
  explicit FakeLabel(Trace& trace) : trace_(trace) {}
  std::string text() const override { return text_; }
  void set_text(const std::string& text) override {
    trace_.push_back("count_lbl");
    text_ = text;
  }

 private:
  Trace& trace_;
  std::string text_;
};

// Traces each write as "settings". property() uses at(), so reading a property missing from the
// map throws.
class FakeProperties : public WindowProperties {
 public:
  explicit FakeProperties(Trace& trace) : trace_(trace) {}
  int property(WindowProperty p) const override { return values.at(p); }
  void set_property(WindowProperty p, int value) override {
    trace_.push_back("settings");
    values[p] = value;
  }
  // The design values that start-up falls back on when the settings file lacks a key or holds no
  // number, e.g. form_width 641.
  std::map<WindowProperty, int> values = {
      {WindowProperty::log_checked, 0},   {WindowProperty::form_width, 641},
      {WindowProperty::form_height, 565}, {WindowProperty::active_height, 257},
      {WindowProperty::kill_height, 259}, {WindowProperty::split_top, 257}};

 private:
  Trace& trace_;
};

// Traces "select" for every selection change, then keeps the base fake's behaviour.
class TracingSelector : public FakeSelector {
 public:
  explicit TracingSelector(Trace& trace) : trace_(trace) {}
  void set_current_index(int i) override {
    trace_.push_back("select");
    FakeSelector::set_current_index(i);
  }

 private:
  Trace& trace_;
};

// Records what the controller asks of the application: visibility, counts of minimize, restore and
// quit, the tray tip, and notifications stored as "title|text".
class FakeApp : public AppControl {
 public:
  bool tray_available() const override { return tray; }
  void minimize_main_window() override { ++minimized; }
  void show_main_window() override { visible = true; }
  void hide_main_window() override { visible = false; }
  void restore_main_window() override { ++restored; }
  void quit() override { ++quits; }
  void set_tray_tip(const std::string& text) override { tip = text; }
  void notify(const std::string& title, const std::string& text) override {
    notes.push_back(title + "|" + text);
  }
  // The tip with no environment marked; a switch turns it into "Zorvek - <name>".
  std::string tip = "Zorvek";
  std::vector<std::string> notes;
  int minimized = 0;
  int restored = 0;
  int quits = 0;
  bool visible = false;
  // When false, closing the window minimizes it instead of hiding it to the tray.
  bool tray = true;
};

class MainControllerTest : public ::testing::Test {
 protected:
  std::filesystem::path ini_path() const { return dir / "joutai.INI"; }
  IniFile ini() const { return IniFile(ini_path()); }

  // Replacing the unique_ptr destroys any earlier controller first. While scheduler stays null,
  // the switches in these tests have finished by the time switch_kankyou returns.
  MainController& start() {
    controller = std::make_unique<MainController>(view(), Desktop{windows, shell, clock, scheduler},
                                                  dir / "zorvek");
    controller->form_create();
    return *controller;
  }

  MainView view() {
    return {handle_lst, kill_lst,     active_lst, selector, count_lbl, flg_log_mnu,
            tray_pop,   get_name_dlg, properties, prompts,  app};
  }

  testing::TempDir dir;
  Trace trace;
  TracingWindows windows{trace};
  FakeListBox handle_lst{true};
  FakeListBox kill_lst;
  FakeListBox active_lst;
  TracingSelector selector{trace};
  FakeLabel count_lbl{trace};
  FakeProperties properties{trace};
  FakeCheckItem flg_log_mnu;
  FakeTrayMenu tray_pop;
  FakeNameDialog get_name_dlg;
  FakePrompts prompts;
  FakeApp app;
  FakeShell shell;
  // The fixed time gives the log file's name and each log line's stamp in SwitchTest.
  FakeClock clock{2001, 5, 12, 9, 3, 7};
  // Left null except in tests that run a StepScheduler as their event loop.
  Scheduler* scheduler = nullptr;
  std::unique_ptr<MainController> controller;
};

TEST_F(MainControllerTest, FirstRunWritesTheSampleAndStaysOnScreen) {
  // No read-me ships beside the test: the entry is relative, written as the system's users write
  // a path.
#ifdef _WIN32
  const std::string readme = ".\\Readme.txt";
#else
  // The first run's sample entry points here; no such file is made.
  const std::string readme = "./Readme.txt";
#endif
  // No settings file exists yet, so start-up writes a sample environment, selects it and shows no
  // prompt.
  MainController& c = start();
  EXPECT_TRUE(c.hide_done_flg());
  EXPECT_EQ(selector.lines(), Lines{jp("例")});
  EXPECT_EQ(selector.current_index(), 0);
  EXPECT_EQ(active_lst.lines(), Lines{readme});
  EXPECT_EQ(kill_lst.count(), 0);
  EXPECT_EQ(c.edited().kankyou_name(), jp("例"));
  // Sections and keys are written with CRLF line ends, and launch entries are numbered from exe0.
  EXPECT_EQ(testing::read_file(ini_path()), jp("[例]\r\nexe0=") + readme + "\r\n");
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(MainControllerTest, StartUpRunsItsStepsInOrder) {
  // The listing holds an empty title, "A" and "a", which differ only in case, and a 300-byte
  // title.
  windows.windows = {{1, "b"}, {2, "A"}, {3, "a"}, {4, ""}, {5, std::string(300, 'x')}};
  IniFile store(ini_path());
  // Stored before start, so the kill list loads "k" and the selector has one entry to select.
  save_environment(store, "env", {{"k"}, {"e"}});
  start();
  // The six settings of the original, then whether the window was maximized.
  const Trace expected = {"windows",  "count_lbl", "settings", "settings", "settings",
                          "settings", "settings",  "settings", "settings", "select"};
  // The windows are listed first, the label is set before any window setting, and the selector is
  // set last.
  EXPECT_EQ(trace, expected);
  // Distinct titles in case-blind order, each at most 254 bytes.
  EXPECT_EQ(handle_lst.lines(), (Lines{"A", "b", std::string(254, 'x')}));
  EXPECT_EQ(count_lbl.text(), "1");
  EXPECT_EQ(kill_lst.lines(), Lines{"k"});
}

TEST_F(MainControllerTest, AStoreWithOnlyTheSystemSectionStartsEmptyAndHidden) {
  // Only the system section: there is no environment to select and no sample is written, so the
  // file stays byte for byte.
  testing::write_file(ini_path(), "[Zorveksystem]\r\nform_width=700\r\n");
  MainController& c = start();
  EXPECT_FALSE(c.hide_done_flg());
  EXPECT_EQ(selector.count(), 0);
  EXPECT_EQ(selector.current_index(), -1);
  EXPECT_EQ(active_lst.count(), 0);
  EXPECT_EQ(testing::read_file(ini_path()), "[Zorveksystem]\r\nform_width=700\r\n");

  // A new environment under the default name, as after the last one was deleted.
  EXPECT_EQ(c.edited().kankyou_name(), jp("環境0"));
  EXPECT_FALSE(c.edited().stored_flg());
  // Make the new environment changed. Deleting it is confirmed with "no", so it stays, and ending
  // is cancelled at the save question; each step asks exactly once.
  c.drop_files({"/x.txt"});
  prompts.answer(Answer::no);
  c.delete_kankyou();
  prompts.answer(Answer::cancel);
  c.end_pop_click();
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].text, jp("環境0 を削除します。\n本当に削除してよろしいですか？"));
  EXPECT_EQ(prompts.shown()[1].text, jp("環境0 は、変更されています。保存しますか？"));
}

TEST_F(MainControllerTest, TheSelectorListsEachEnvironmentOnceAndNeverTheSystemSection) {
  // Section names the file takes for one section (ASCII case folded) are one environment.
  testing::write_file(ini_path(),
                      "[one]\r\n[zorveksystem]\r\n[Zorveksystem]\r\n[ONE]\r\n[two]\r\n" +
                          jp("[環境ａ]\r\n[環境Ａ]\r\n"));
  start();
  EXPECT_EQ(selector.lines(), (Lines{"one", "two", jp("環境ａ"), jp("環境Ａ")}));
  EXPECT_EQ(tray_pop.environments().size(), 4u);
}

TEST_F(MainControllerTest, TheFileChangedOnDiskIsFollowedAndUnsavedEditsStay) {
  testing::write_file(ini_path(), "[a]\r\nexe0=/a.txt\r\n[b]\r\nexe0=/b.txt\r\n");
  MainController& c = start();
  c.drop_files({"/x.txt"});
  // Replaced by hand: a respelt, b gone, c new.
  testing::write_file(ini_path(), "[c]\r\nexe0=/c.txt\r\n[A]\r\nexe0=/a.txt\r\nexe1=/hand.txt\r\n");

  c.follow_settings_file();

  EXPECT_EQ(selector.lines(), (Lines{"c", "A"}));
  // Index 1 is "A", the file's new spelling of the environment being edited.
  EXPECT_EQ(selector.current_index(), 1);
  Lines tray;
  for (const auto& item : tray_pop.environments()) tray.push_back(item.caption);
  EXPECT_EQ(tray, (Lines{"c", "A"}));
  // The unsaved drop is kept and the hand-added "/hand.txt" is not loaded.
  EXPECT_EQ(active_lst.lines(), (Lines{"/a.txt", "/x.txt"}));
  // Tags follow the file's new order, so "c", now first, is 0.
  EXPECT_EQ(c.environment_tag("c"), 0);
  // The save question still guards the edits, under the file's spelling.
  prompts.answer(Answer::yes);
  c.end_pop_click();
  EXPECT_EQ(prompts.shown().back().text, jp("A は、変更されています。保存しますか？"));
  // Saving replaces A's entries with the edited list, so "/hand.txt" is lost.
  EXPECT_EQ(load_environment(ini(), "A").exe, (Lines{"/a.txt", "/x.txt"}));
}

TEST_F(MainControllerTest, WhatTheEditorShowsFollowsTheFile) {
  struct Case {
    const char* what;
    bool edits;                       // the edited environment b has unsaved changes
    std::optional<std::string> file;  // joutai.INI afterwards; none: removed
    std::string name;                 // edited afterwards
    bool stored;
    Lines exe;
  };
  // Every case starts editing b after a sort. Only "gone with edits" adds an unsaved drop. When b
  // disappears without edits the editor moves to a. With edits it keeps b unstored. With no
  // environments left it opens a new one under the default name.
  const Case cases[] = {
      {"its lists changed", false, "[a]\r\n[b]\r\nexe0=/new.txt\r\n", "b", true, {"/new.txt"}},
      {"sorted only",
       false,
       "[a]\r\n[b]\r\nexe0=/b2.txt\r\nexe1=/b1.txt\r\n",
       "b",
       true,
       {"/b1.txt", "/b2.txt"}},
      {"gone", false, "[a]\r\nexe0=/a.txt\r\n", "a", true, {"/a.txt"}},
      {"gone with edits",
       true,
       "[a]\r\nexe0=/a.txt\r\n",
       "b",
       false,
       {"/b1.txt", "/b2.txt", "/x.txt"}},
      {"all gone", false, "[Zorveksystem]\r\n", jp("環境0"), false, {}},
      // Missing for a moment (a folder put back, a copy under way): nothing is gone yet.
      {"file missing", false, std::nullopt, "b", true, {"/b1.txt", "/b2.txt"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    testing::write_file(ini_path(),
                        "[a]\r\nexe0=/a.txt\r\n[b]\r\nexe0=/b1.txt\r\nexe1=/b2.txt\r\n");
    MainController& c = start();
    // Choose b as the environment being edited.
    selector.set_current_index(1);
    c.kankyou_cmb_change();
    if (k.edits) c.drop_files({"/x.txt"});
    // Sorting alone leaves the change flag clear, so only the cases with edits count as changed.
    c.sort_active();
    if (k.file) {
      testing::write_file(ini_path(), *k.file);
    } else {
      std::filesystem::remove(ini_path());
    }

    c.follow_settings_file();

    EXPECT_EQ(c.edited().kankyou_name(), k.name);
    EXPECT_EQ(c.edited().stored_flg(), k.stored);
    EXPECT_EQ(c.edited().changed_flg(), k.edits);
    EXPECT_EQ(active_lst.lines(), k.exe);
    // The selector points at the edited environment only while it is stored; otherwise nothing is
    // selected.
    EXPECT_EQ(selector.current_index(), k.stored ? find_exact(selector, k.name) : -1);
    // Following the file never asks anything, in any case.
    EXPECT_TRUE(prompts.shown().empty());
  }
}

TEST_F(MainControllerTest, WindowSettingsAreReadWithTheDesignValuesAsDefaults) {
  // "wide" is no number and falls back to 641, "0x300" is read as hexadecimal 768, a negative
  // height is taken as it is, and the missing split_top keeps its default.
  testing::write_file(ini_path(),
                      "[e]\r\n[Zorveksystem]\r\nmake_log_flg=1\r\nform_width=wide\r\n"
                      "form_height=0x300\r\nkill_height=-7\r\n");
  start();
  EXPECT_EQ(properties.values[WindowProperty::log_checked], 1);
  EXPECT_EQ(properties.values[WindowProperty::form_width], 641);
  EXPECT_EQ(properties.values[WindowProperty::form_height], 768);
  EXPECT_EQ(properties.values[WindowProperty::kill_height], -7);
  EXPECT_EQ(properties.values[WindowProperty::split_top], 257);
}

// Ending appends the system section after the environments, holding the six keys in a fixed order
// with the values read from the window.
TEST_F(MainControllerTest, EndingWritesTheSixSettingsIntoTheSystemSection) {
  testing::write_file(ini_path(), "[e]\r\nexe0=x\r\n");
  MainController& c = start();
  properties.values[WindowProperty::log_checked] = 1;
  properties.values[WindowProperty::form_width] = 800;
  c.form_destroy();
  EXPECT_EQ(testing::read_file(ini_path()),
            "[e]\r\nexe0=x\r\n[Zorveksystem]\r\nmake_log_flg=1\r\nform_width=800\r\n"
            "form_height=565\r\nactive_height=257\r\nkill_height=259\r\nsplit_top=257\r\n");
}

TEST_F(MainControllerTest, ClosingAsksOnceAndAlwaysGoesAway) {
  // Every answer hides the window and leaves the program running. Only "yes" stores the added "y",
  // giving two entries.
  for (const Answer answer : {Answer::yes, Answer::no, Answer::cancel}) {
    testing::write_file(ini_path(), "[e]\r\nexe0=x\r\n");
    MainController& c = start();
    active_lst.insert(1, "y");
    c.edited().set_changed();
    // Clears the prompts from start-up so that exactly one question is counted.
    prompts.forget();
    prompts.answer(answer);
    app.minimized = 0;
    app.visible = true;

    c.form_close_query();

    // Straight to the tray: the way through the minimize button would ask a second time.
    EXPECT_FALSE(app.visible);
    EXPECT_EQ(app.minimized, 0);
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(app.quits, 0);
    EXPECT_EQ(c.edited().changed_flg(), answer != Answer::yes);
    EXPECT_EQ(load_environment(ini(), "e").exe.size(), answer == Answer::yes ? 2u : 1u);
  }
}

TEST_F(MainControllerTest, ClosingWithoutATrayMinimizes) {
  testing::write_file(ini_path(), "[e]\r\nexe0=x\r\n");
  MainController& c = start();
  // With no tray to hide into, closing only minimizes and asks nothing.
  app.tray = false;
  app.visible = true;
  c.form_close_query();
  EXPECT_EQ(app.minimized, 1);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(MainControllerTest, ExitingEndsTheProgramUnlessCancelled) {
  struct Case {
    Answer answer;
    int quits;
  };
  // Only cancel keeps the program; "no" quits without saving and "yes" saves first.
  for (const Case c : {Case{Answer::cancel, 0}, Case{Answer::no, 1}, Case{Answer::yes, 1}}) {
    testing::write_file(ini_path(), "[e]\r\nexe0=x\r\n");
    MainController& m = start();
    m.edited().set_changed();
    prompts.answer(c.answer);
    app.quits = 0;
    m.end_pop_click();
    EXPECT_EQ(app.quits, c.quits);
  }
}

TEST_F(MainControllerTest, AFailedSaveOnExitKeepsTheProgramRunning) {
  testing::write_file(ini_path(), "[e]\r\nexe0=x\r\n");
  MainController& c = start();
  c.edited().set_changed();
  // The save that "yes" asks for fails: the error box is the second prompt, the edits stay marked
  // changed and the program keeps running.
  testing::make_read_only(ini_path());
  prompts.answer(Answer::yes);
  c.end_pop_click();
  EXPECT_EQ(app.quits, 0);
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[1].kind, FakePrompts::Kind::error);
  EXPECT_TRUE(c.edited().changed_flg());
}

TEST_F(MainControllerTest, CancellingTheNameThatYesAskedForKeepsTheProgramRunning) {
  // A never-stored environment: Yes at the save question opens the name dialog.
  testing::write_file(ini_path(), "[e]\r\nexe0=x\r\n");
  MainController& c = start();
  // A new, never-stored environment, so saving it needs a name first.
  c.make_kankyou_click();
  c.drop_files({"/new.txt"});
  prompts.answer(Answer::yes);
  get_name_dlg.cancel();

  c.end_pop_click();

  EXPECT_EQ(app.quits, 0);
  EXPECT_TRUE(c.edited().changed_flg());
  EXPECT_EQ(active_lst.lines(), Lines{"/new.txt"});
  // Nothing was written: the file still holds only e.
  EXPECT_EQ(ini().read_sections(), Lines{"e"});
}

TEST_F(MainControllerTest, TheSessionMayEndUnlessTheUserCancels) {
  struct Case {
    Answer answer;
    bool named;  // the name dialog that Yes opens is confirmed
    bool may_end;
  };
  // The session may end after "no" or a confirmed name; "yes" with a cancelled name, and cancel,
  // keep it.
  const std::vector<Case> cases = {{Answer::no, false, true},
                                   {Answer::yes, true, true},
                                   {Answer::yes, false, false},
                                   {Answer::cancel, false, false}};
  for (const Case& k : cases) {
    testing::write_file(ini_path(), "[e]\r\nexe0=x\r\n");
    MainController& c = start();
    c.make_kankyou_click();
    c.drop_files({"/new.txt"});
    prompts.answer(k.answer);
    if (k.answer == Answer::yes) {
      if (k.named) {
        get_name_dlg.ok("N");
      } else {
        get_name_dlg.cancel();
      }
    }
    app.visible = true;

    EXPECT_EQ(c.end_of_session(true), k.may_end);

    // In every case the window is hidden and the window settings are written, whatever the answer.
    EXPECT_FALSE(app.visible);
    EXPECT_EQ(ini().read_integer(kSystemSection, "form_width", 0), 641);
    // N exists only when the name dialog was confirmed.
    EXPECT_EQ(load_environment(ini(), "N").exe, k.named ? Lines{"/new.txt"} : Lines{});
  }
}

TEST_F(MainControllerTest, AFirstRunThatCannotWriteShowsTheErrorAndStaysOnScreen) {
  // A read-only settings file that holds nothing yet.
  const auto blocked = dir / "blocked";
  std::filesystem::create_directories(blocked);
  // An empty file made read-only, so writing the first-run sample fails.
  testing::write_file(blocked / "joutai.INI", "");
  testing::make_read_only((blocked / "joutai.INI"));
  controller =
      std::make_unique<MainController>(view(), Desktop{windows, shell, clock}, blocked / "zorvek");
  controller->form_create();
  EXPECT_TRUE(controller->hide_done_flg());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].kind, FakePrompts::Kind::error);
  // The sample could not be stored, so nothing is selected.
  EXPECT_EQ(selector.current_index(), -1);
}

TEST_F(MainControllerTest, TheTrayMenuListsTheEnvironmentsAfterItsFixedItems) {
  testing::write_file(ini_path(), "[one]\r\n[Zorveksystem]\r\n[two]\r\n[three]\r\n");
  MainController& c = start();
  const std::vector<FakeTrayMenu::Item> expected = {
      {"kankyou_pop0", "one", 0}, {"kankyou_pop1", "two", 1}, {"kankyou_pop2", "three", 2}};
  EXPECT_EQ(tray_pop.environments(), expected);

  selector.remove(1);
  // Rebuilding from the selector renumbers the names and tags after the removed entry.
  c.make_kankyou_items();
  const std::vector<FakeTrayMenu::Item> after = {{"kankyou_pop0", "one", 0},
                                                 {"kankyou_pop1", "three", 1}};
  EXPECT_EQ(tray_pop.environments(), after);

  c.form_destroy();
  // form_destroy takes the environment items out, leaving a count of 5.
  EXPECT_EQ(tray_pop.count(), 5);
}

class SwitchTest : public MainControllerTest {
 protected:
  SwitchTest() {
    // a closes Mail and launches one file. b closes two windows matching Editor and launches a
    // missing file, then "/b.txt".
    testing::write_file(ini_path(),
                        "[a]\r\nkill0=Mail\r\nexe0=/a.txt\r\n"
                        "[b]\r\nkill0=Editor\r\nkill1=Editor\r\nexe0=/missing.txt\r\n"
                        "exe1=/b.txt\r\n");
    windows.windows = {{1, "Mail"}, {2, "Editor - x"}, {3, "Editor - y"}};
    shell.set_result("/missing.txt", OpenResult::not_found);
    // Puts the opens into the trace, so closes and opens can be checked in one sequence.
    shell.on_open([this](const FakeShell::Call& call) { trace.push_back("open " + call.file); });
    start();
    // Only what a test itself causes remains in the trace.
    trace.clear();
  }

  // What reached the desktop, in order.
  Trace actions() const {
    Trace out;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(out),
                 [](const std::string& t) { return t != "select"; });
    return out;
  }
};

TEST_F(SwitchTest, ClosesThenLaunchesInListOrderAndLogsEachAction) {
  flg_log_mnu.set_checked(true);
  const auto cwd = std::filesystem::current_path();
  // The log file is looked for in dir, the working folder during the switch.
  std::filesystem::current_path(dir.path());

  controller->switch_kankyou(1);

  std::filesystem::current_path(cwd);
  // One listing; the two Editor entries close windows 2 and 3 in list order; then the launches
  // follow in list order, the missing file not stopping the next one.
  const Trace expected = {"windows", "close 2", "close 3", "open /missing.txt", "open /b.txt"};
  EXPECT_EQ(actions(), expected);
  EXPECT_EQ(controller->edited().kankyou_name(), "b");
  EXPECT_EQ(selector.current_index(), 1);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, jp("ファイルが見あたらないんだけど．．．\n") + "/missing.txt");
  const std::string stamp = "[2001/05/12/ 09:03:07] ";
  // Each close logs the kill entry as written, not the window's title, and each launch logs its
  // path, both with the fixed clock's stamp and CRLF line ends.
  EXPECT_EQ(testing::read_file(dir / "zorvek010512.log"),
            jp("終了") + stamp + "Editor\r\n" + jp("終了") + stamp + "Editor\r\n" + jp("起動") +
                stamp + "/missing.txt\r\n" + jp("起動") + stamp + "/b.txt\r\n");
}

TEST_F(SwitchTest, ALogThatCannotBeWrittenIsSwitchedOffAndTold) {
  flg_log_mnu.set_checked(true);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // A folder under the log file's name makes writing the log fail.
  std::filesystem::create_directory(dir / "zorvek010512.log");
  controller->switch_kankyou(0);  // closes and opens all it is asked to
  std::filesystem::current_path(cwd);

  // The switch still does all its closes and opens; the failure only turns the log option off and
  // sends one notification.
  EXPECT_EQ(actions(), (Trace{"windows", "close 1", "open /a.txt"}));
  EXPECT_FALSE(flg_log_mnu.checked());
  ASSERT_EQ(app.notes.size(), 1u);
  EXPECT_NE(app.notes[0].find(jp("ログファイルを書き込めませんでした")), std::string::npos);
}

TEST_F(SwitchTest, CancelAtTheSaveQuestionEndsTheSwitchBeforeAnythingIsClosed) {
  controller->edited().set_changed();
  prompts.answer(Answer::cancel);
  controller->switch_kankyou(1);
  // Cancel comes before the listing: nothing is listed, closed or launched, and a stays the edited
  // environment.
  EXPECT_EQ(actions(), Trace{});
  EXPECT_EQ(controller->edited().kankyou_name(), "a");
  EXPECT_EQ(selector.current_index(), 0);
  EXPECT_TRUE(controller->edited().changed_flg());
}

TEST_F(SwitchTest, ASaveThatFailsEndsTheSwitchAsAnErrorNotAsCancel) {
  controller->edited().set_changed();
  std::vector<SwitchResult> results;
  const auto record = [&](const SwitchResult& r) { results.push_back(r); };
  prompts.answer(Answer::cancel);
  // The first attempt is cancelled; the second gets "yes" but the read-only file makes the save
  // fail.
  controller->switch_kankyou(1, record);
  testing::make_read_only(ini_path());
  prompts.answer(Answer::yes);
  controller->switch_kankyou(1, record);

  EXPECT_EQ(actions(), Trace{});
  ASSERT_EQ(results.size(), 2u);
  // A cancel is reported as neither run nor failed, telling it apart from the failed save.
  EXPECT_FALSE(results[0].ran || results[0].failed);
  EXPECT_FALSE(results[1].ran);
  EXPECT_TRUE(results[1].failed);
  EXPECT_EQ(prompts.shown().back().kind, FakePrompts::Kind::error);
  EXPECT_TRUE(controller->edited().changed_flg());
}

TEST_F(SwitchTest, CancellingTheNameThatYesAskedForEndsTheSwitch) {
  // Never stored: "yes" needs a name, and cancelling the name dialog stops the switch with the
  // edits kept.
  controller->make_kankyou_click();
  controller->drop_files({"/new.txt"});
  prompts.answer(Answer::yes);
  get_name_dlg.cancel();
  trace.clear();

  controller->switch_kankyou(1);

  EXPECT_EQ(actions(), Trace{});
  EXPECT_EQ(active_lst.lines(), Lines{"/new.txt"});
  // The unstored environment has no selector entry.
  EXPECT_EQ(selector.current_index(), -1);
  EXPECT_TRUE(controller->edited().changed_flg());
}

TEST_F(SwitchTest, YesSavesTheEditedEnvironmentFirst) {
  kill_lst.insert(1, "Terminal");
  controller->edited().set_changed();
  prompts.answer(Answer::yes);
  controller->switch_kankyou(1);
  // The save under "yes" stores a's added kill entry before the first listing.
  EXPECT_EQ(load_environment(ini(), "a").kill, (Lines{"Mail", "Terminal"}));
  EXPECT_EQ(actions().front(), "windows");
  EXPECT_EQ(controller->edited().kankyou_name(), "b");
}

TEST_F(SwitchTest, ASwitchAskedForWhileOneRunsRunsAfterIt) {
  std::vector<bool> ran;
  shell.on_open([this, &ran](const FakeShell::Call& call) {
    trace.push_back("open " + call.file);
    // Clicked while the missing-file message is up: not started inside the first one.
    if (call.file == "/missing.txt") {
      // Asked from inside the first switch's launch: it waits in a queue and runs once the first
      // has opened all its entries.
      controller->switch_kankyou(0, [&](const SwitchResult& r) { ran.push_back(r.ran); });
    }
  });
  controller->switch_kankyou(1);
  const Trace expected = {"windows",     "close 2", "close 3", "open /missing.txt",
                          "open /b.txt", "windows", "close 1", "open /a.txt"};
  EXPECT_EQ(actions(), expected);
  // The queued switch reports one result, and it ran.
  EXPECT_EQ(ran, std::vector<bool>{true});
  EXPECT_EQ(controller->edited().kankyou_name(), "a");
  EXPECT_FALSE(controller->switching());
}

TEST_F(SwitchTest, TheTrayMarksTheEnvironmentSwitchedToAndTellsWhatDidNotGoAsAsked) {
  EXPECT_EQ(app.tip, "Zorvek");
  SwitchResult result;
  controller->switch_kankyou(0, [&](const SwitchResult& r) { result = r; });
  EXPECT_TRUE(result.ran);
  EXPECT_EQ(tray_pop.marked(), "a");
  EXPECT_EQ(app.tip, "Zorvek - a");
  // A switch with nothing gone wrong sends no notification but still marks the tray and sets the
  // tip.
  EXPECT_TRUE(app.notes.empty()) << "a clean switch is silent";

  controller->switch_kankyou(1);
  EXPECT_EQ(tray_pop.marked(), "b");
  EXPECT_EQ(app.tip, "Zorvek - b");
  ASSERT_EQ(app.notes.size(), 1u) << "one notification for the whole switch";
  EXPECT_NE(app.notes[0].find("/missing.txt"), std::string::npos);
  // Only the missing file is named; the launch that worked is not.
  EXPECT_EQ(app.notes[0].find("/b.txt"), std::string::npos) << "only what did not go as asked";

  // Cancelled: nothing changes.
  controller->edited().set_changed();
  prompts.answer(Answer::cancel);
  // The cancelled switch leaves the tray mark and tip as they were.
  controller->switch_kankyou(0, [&](const SwitchResult& r) { result = r; });
  EXPECT_FALSE(result.ran);
  EXPECT_EQ(tray_pop.marked(), "b");
  EXPECT_EQ(app.tip, "Zorvek - b");
}

TEST_F(SwitchTest, TheTrayMarkFollowsTheEnvironmentSwitchedToThroughRenameAndDelete) {
  struct Case {
    const char* what;
    int edited;                       // the selector entry edited when the command runs
    std::optional<std::string> name;  // renamed to; nothing: deleted
    std::string marked;
    std::string tip;
  };
  // a is marked in every case. Renaming a carries the mark to the new name, and renaming it onto b
  // moves the mark to b. Renaming or deleting b leaves a marked. Deleting a clears the mark and
  // the tip.
  const Case cases[] = {
      {"renamed", 0, "c", "c", "Zorvek - c"},
      {"renamed in another case only", 0, "A", "A", "Zorvek - A"},
      {"renamed onto another environment", 0, "B", "b", "Zorvek - b"},
      {"another one renamed", 1, "d", "a", "Zorvek - a"},
      {"deleted", 0, std::nullopt, "", "Zorvek"},
      {"another one deleted", 1, std::nullopt, "a", "Zorvek - a"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh controller per case, on the file that the line at the end of the loop writes back.
    start();
    controller->switch_kankyou(0);
    ASSERT_EQ(tray_pop.marked(), "a");
    selector.set_current_index(k.edited);
    controller->kankyou_cmb_change();
    if (k.name) {
      get_name_dlg.ok(*k.name);
      // Asked whether to replace another environment.
      if (k.marked == "b") prompts.answer(Answer::yes);
      controller->change_kankyouname();
    } else {
      prompts.answer(Answer::yes);
      controller->delete_kankyou();
    }
    EXPECT_EQ(tray_pop.marked(), k.marked);
    EXPECT_EQ(app.tip, k.tip);
    // Rename and delete rewrote the file, so it is reset for the next case.
    testing::write_file(ini_path(), "[a]\r\nkill0=Mail\r\nexe0=/a.txt\r\n[b]\r\nexe0=/b.txt\r\n");
  }
}

// Runs the work handed to it only when the test says so, as an event loop would between events.
class StepScheduler : public Scheduler {
 public:
  // Ignores the delay; tasks run only when the test calls step().
  void later(std::chrono::milliseconds, std::function<void()> task) override {
    tasks_.push_back(std::move(task));
  }
  // Runs the tasks due now; false when there were none.
  bool step() {
    if (tasks_.empty()) return false;
    std::vector<std::function<void()>> due;
    // Tasks queued while these run wait for the next step, so each step is one turn of the loop
    // and turns can be counted.
    due.swap(tasks_);
    for (auto& task : due) task();
    return true;
  }

 private:
  std::vector<std::function<void()>> tasks_;
};

TEST_F(SwitchTest, WithAnEventLoopTheSwitchWaitsForTheWindowsBetweenEvents) {
  StepScheduler loop;
  scheduler = &loop;
  start();
  trace.clear();
  // Windows 2 and 3 never go, so the switch has to wait out its bound.
  windows.ignoring = {2, 3};
  SwitchResult result;
  const auto begin = std::chrono::steady_clock::now();
  controller->switch_kankyou(1, [&](const SwitchResult& r) { result = r; });

  // Both requests are out, nothing launched, and the call has returned to the loop.
  EXPECT_EQ(actions(), (Trace{"windows", "close 2", "close 3"}));
  // The call has returned with only the close requests made; the launches come later from the
  // loop.
  EXPECT_TRUE(controller->switching());
  int turns = 0;
  while (loop.step()) ++turns;
  const auto took = std::chrono::steady_clock::now() - begin;

  // More than two turns shows the wait went back to the loop several times instead of blocking
  // once.
  EXPECT_GT(turns, 2) << "the loop got the control back while the windows were awaited";
  EXPECT_GE(took, kCloseWait);
  // Both windows are awaited together, so the total stays under two waits.
  EXPECT_LT(took, 2 * kCloseWait) << "two windows that ignore the request cost one bound";
  EXPECT_EQ(actions(),
            (Trace{"windows", "close 2", "close 3", "open /missing.txt", "open /b.txt"}));
  ASSERT_TRUE(result.ran);
  ASSERT_EQ(result.report.kills.size(), 2u);
  // Each kill reports that its window was still open when the wait ended, and the launches went
  // ahead anyway.
  EXPECT_EQ(result.report.kills[0].outcome, CloseOutcome::still_open);
  EXPECT_EQ(result.report.kills[1].outcome, CloseOutcome::still_open);
  EXPECT_FALSE(controller->switching());
}

TEST_F(SwitchTest, EndingTheProgramWhileASwitchWaitsDropsThoseQueued) {
  // Ended by the user, the switch is finished; ended from outside (a signal), it launches nothing,
  // even though the loop turns a few times more before it stops.
  for (const bool from_outside : {false, true}) {
    SCOPED_TRACE(from_outside ? "from outside" : "by the user");
    StepScheduler loop;
    scheduler = &loop;
    start();
    trace.clear();
    // Window 2 never goes, keeping the switch to b waiting while the switch to a is queued behind
    // it.
    windows.ignoring = {2};
    std::vector<bool> ran;
    std::vector<SwitchResult> results;
    const auto record = [&](const SwitchResult& r) {
      ran.push_back(r.ran);
      results.push_back(r);
    };
    controller->switch_kankyou(1, record);
    controller->switch_kankyou(0, record);
    EXPECT_TRUE(controller->switching());

    if (from_outside) {
      // One turn of the loop, then the signal; the loop keeps turning until it runs out of tasks.
      loop.step();
      controller->end_from_outside();
      while (loop.step()) {
      }
    }
    // Ended by the user, this is where the waiting switch is finished.
    controller->form_destroy();

    const Trace closes = {"windows", "close 2", "close 3"};
    Trace launched = closes;
    launched.insert(launched.end(), {"open /missing.txt", "open /b.txt"});
    // From outside, only the closes were made; ended by the user, b's launches were made as well.
    EXPECT_EQ(actions(), from_outside ? closes : launched);
    // The one queued hears that it did not run; from outside, the one waiting has ended first,
    // at the loop's next turn.
    EXPECT_EQ(ran,
              from_outside ? (std::vector<bool>{true, false}) : (std::vector<bool>{false, true}));
    // Ended from outside, both hear so, and the entries left unopened are named.
    for (const SwitchResult& r : results) EXPECT_EQ(r.interrupted, from_outside);
    if (from_outside) {
      EXPECT_EQ(results[0].report.launches,
                (std::vector<LaunchReport>{{"/missing.txt", LaunchOutcome::not_started},
                                           {"/b.txt", LaunchOutcome::not_started}}));
    }
    EXPECT_FALSE(controller->switching());
    // From outside, no environment is marked and nothing is notified.
    EXPECT_EQ(app.tip, from_outside ? "Zorvek" : "Zorvek - b");
    EXPECT_EQ(app.notes.size(), from_outside ? 0u : 1u);
    // Fresh tip, notes and counts for the next round.
    app = FakeApp();
    prompts.forget();
  }
}

TEST_F(SwitchTest, AnEndFromOutsideDuringTheSaveQuestionIsNoCancel) {
  controller->edited().set_changed();
  // The signal comes while the save question is on screen.
  prompts.while_asking([this] { controller->end_from_outside(); });
  // The question's box is gone with the program: what comes back is whatever it gives then.
  prompts.answer(Answer::cancel);
  SwitchResult result;
  // Set beforehand, so the check below proves the callback cleared it.
  result.ran = true;
  controller->switch_kankyou(1, [&](const SwitchResult& r) { result = r; });
  controller->form_destroy();
  EXPECT_FALSE(result.ran);
  // Reported as interrupted, not as the user's cancel, and nothing reaches the desktop.
  EXPECT_TRUE(result.interrupted);
  EXPECT_EQ(actions(), Trace{});
}

TEST_F(SwitchTest, AQueuedSwitchGoesToTheEnvironmentAskedForWhateverChangedMeanwhile) {
  // b is asked for while the switch to a waits for its window; meanwhile the environments change.
  struct Case {
    const char* what;
    std::function<void()> change;
    Lines opened;     // after a's /a.txt
    std::string ran;  // the environment switched to; empty: none
  };
  // Choosing an entry makes it the environment edited, so the commands below act on it.
  const auto choose = [this](int entry) {
    selector.set_current_index(entry);
    controller->kankyou_cmb_change();
  };
  const Case cases[] = {
      {"one before it deleted",
       [&] {
         prompts.answer(Answer::yes);
         controller->delete_kankyou();
       },
       {"/missing.txt", "/b.txt"},
       "b"},
      {"renamed",
       [&] {
         choose(1);
         get_name_dlg.ok("d");
         controller->change_kankyouname();
       },
       {"/missing.txt", "/b.txt"},
       "d"},
      {"deleted",
       [&] {
         choose(1);
         prompts.answer(Answer::yes);
         controller->delete_kankyou();
       },
       {},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::write_file(ini_path(),
                        "[a]\r\nkill0=Mail\r\nexe0=/a.txt\r\n"
                        "[b]\r\nexe0=/missing.txt\r\nexe1=/b.txt\r\n[c]\r\nexe0=/c.txt\r\n");
    StepScheduler loop;
    scheduler = &loop;
    start();
    // Window 1, the one a's Mail entry closes, never goes, so a waits while the change is made.
    windows.ignoring = {1};
    controller->switch_kankyou(0);
    std::vector<SwitchResult> results;
    controller->switch_kankyou(1, [&](const SwitchResult& r) { results.push_back(r); });
    c.change();
    trace.clear();
    while (loop.step()) {
    }

    Lines opened;
    for (const std::string& t : actions()) {
      // a's own launch is left out, so only what the queued switch opened is compared.
      if (t.starts_with("open ") && t != "open /a.txt") opened.push_back(t.substr(5));
    }
    EXPECT_EQ(opened, c.opened);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].ran, !c.ran.empty());
    // A switch whose environment no longer exists reports it missing and did not run.
    EXPECT_EQ(results[0].missing, c.ran.empty());
    if (c.ran.empty()) {
      EXPECT_EQ(app.notes.back(), jp("切り替えませんでした|環境「b」はもうありません。"));
      // Still bound to an environment with its own lists, so a save loses nothing.
      EXPECT_EQ(controller->edited().kankyou_name(), "a");
      EXPECT_EQ(active_lst.lines(), Lines{"/a.txt"});
    } else {
      EXPECT_EQ(results[0].report.environment, c.ran);
      EXPECT_EQ(tray_pop.marked(), c.ran);
    }
    EXPECT_FALSE(controller->switching());
    app = FakeApp();
    prompts.forget();
  }
}

TEST_F(SwitchTest, AnEndDropsTheSwitchesQueuedBehindAMessageBox) {
  // Another switch is asked for while the missing-file message is up, then the program is ended.
  struct Case {
    const char* what;
    std::function<void()> end;
  };
  // Ending through the menu command, the session's end with questions allowed, and the session's
  // end without them.
  const Case cases[] = {
      {"バイバイ", [this] { controller->end_pop_click(); }},
      {"the session's end", [this] { controller->end_of_session(true); }},
      {"from outside", [this] { controller->end_of_session(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    trace.clear();
    std::vector<bool> ran;
    shell.on_open([&](const FakeShell::Call& call) {
      trace.push_back("open " + call.file);
      if (call.file != "/missing.txt") return;
      controller->switch_kankyou(0, [&](const SwitchResult& r) { ran.push_back(r.ran); });
      // Ended inside the open of the missing file, with the switch to a just queued.
      c.end();
    });

    controller->switch_kankyou(1);
    controller->form_destroy();

    const Trace done = actions();
    const Trace first = {"windows", "close 2", "close 3", "open /missing.txt"};
    // Only the first four actions are fixed; whether "/b.txt" opens after them differs between the
    // ways of ending.
    ASSERT_GE(done.size(), first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), done.begin()));
    EXPECT_EQ(std::count(done.begin(), done.end(), "close 1"), 0);
    EXPECT_EQ(std::count(done.begin(), done.end(), "open /a.txt"), 0);
    // a's switch never begins: no close of window 1, no open of "/a.txt", and its result says it
    // did not run.
    EXPECT_EQ(ran, std::vector<bool>{false});
    app = FakeApp();
    prompts.forget();
  }
}

TEST_F(SwitchTest, ASwitchGivenUpBeforeItBeginsIsDroppedAndOneBegunFinishesAndSaysSo) {
  // b waits on a window that ignores its request; a is queued behind it.
  StepScheduler loop;
  scheduler = &loop;
  start();
  trace.clear();
  windows.ignoring = {2};
  bool b_wanted = true;
  bool a_wanted = true;
  SwitchResult b_result;
  SwitchResult a_result;
  // The third function tells whether the command is still wanted; both turn false after b has sent
  // its close requests.
  controller->switch_to(
      "b", [&](const SwitchResult& r) { b_result = r; }, [&] { return b_wanted; });
  controller->switch_to(
      "a", [&](const SwitchResult& r) { a_result = r; }, [&] { return a_wanted; });
  // Both commands are given up while b waits for its windows.
  b_wanted = false;
  a_wanted = false;
  while (loop.step()) {
  }

  EXPECT_EQ(actions(),
            (Trace{"windows", "close 2", "close 3", "open /missing.txt", "open /b.txt"}));
  EXPECT_TRUE(b_result.ran);
  // b had begun and finishes with its launches; a had not begun and is dropped.
  EXPECT_FALSE(a_result.ran);
  EXPECT_TRUE(a_result.dropped);
  EXPECT_EQ(tray_pop.marked(), "b");
  // The switch begun is told whole, since no one reads its command's report.
  ASSERT_EQ(app.notes.size(), 1u);
  EXPECT_NE(app.notes[0].find(jp("中断")), std::string::npos) << app.notes[0];
  EXPECT_NE(app.notes[0].find("/b.txt"), std::string::npos) << app.notes[0];
  EXPECT_FALSE(controller->switching());
}

TEST_F(SwitchTest, AnEndFromOutsideDuringTheLaunchesOpensNoFurtherEntry) {
  // The signal comes while the first entry's message box is up.
  shell.on_open([this](const FakeShell::Call& call) {
    trace.push_back("open " + call.file);
    // Ends from outside while the first entry's message is up.
    if (call.file == "/missing.txt") controller->end_from_outside();
  });
  controller->switch_kankyou(1);
  controller->form_destroy();
  // "/b.txt" is never opened, and the program quits exactly once.
  EXPECT_EQ(actions(), (Trace{"windows", "close 2", "close 3", "open /missing.txt"}));
  EXPECT_EQ(app.quits, 1);
}

TEST_F(MainControllerTest, TheTrayHidesAndShowsTheMainWindow) {
  testing::write_file(ini_path(), "[e]\r\nexe0=x\r\n");
  MainController& c = start();
  app.visible = true;
  c.edited().set_changed();
  prompts.answer(Answer::cancel);
  // Hiding to the tray asks the save question; cancel still hides the window and keeps the edits.
  c.tray_icon_minimize();
  EXPECT_FALSE(app.visible);
  EXPECT_TRUE(c.edited().changed_flg());

  windows.windows = {{7, "New window"}};
  // Showing the window lists the open windows again, so the new one appears.
  c.tray_icon_restore();
  EXPECT_TRUE(app.visible);
  EXPECT_EQ(handle_lst.lines(), Lines{"New window"});

  app.visible = false;
  windows.windows = {{8, "Other"}};
  c.settei_pop_click();
  EXPECT_TRUE(app.visible);
  // The settings menu item both restores and shows the window, and lists the windows anew.
  EXPECT_EQ(app.restored, 1);
  EXPECT_EQ(handle_lst.lines(), Lines{"Other"});
}

TEST_F(MainControllerTest, ClickingTheOpenWindowListShowsTheLowestSelectedLine) {
  windows.windows = {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}};
  MainController& c = start();
  handle_lst.set_selected(4, true);
  handle_lst.set_selected(1, true);
  c.handle_lstClick();
  EXPECT_EQ(count_lbl.text(), "5");
  c.get_list_btnClick();
  EXPECT_EQ(count_lbl.text(), "5");
  EXPECT_FALSE(handle_lst.selected(4));
}

TEST_F(MainControllerTest, HelpComplainsOnlyWhenTheDocumentIsMissing) {
  MainController& c = start();
  c.help_click();
  // An open that works shows nothing; only a not-found result brings up the message.
  EXPECT_TRUE(prompts.shown().empty());
  shell.set_result(kHelpDocument, OpenResult::not_found);
  c.help_click();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, jp("ヘルプファイルが見あたらないんだけど．．．"));
  // The help document is opened with an empty folder.
  EXPECT_EQ(shell.calls().back(), (FakeShell::Call{kHelpDocument, ""}));
}

// Only the captions of the environment items, in menu order.
Lines tray_captions(const FakeTrayMenu& tray_pop) {
  Lines captions;
  for (const auto& item : tray_pop.environments()) captions.push_back(item.caption);
  return captions;
}

TEST_F(MainControllerTest, TheSaveQuestionNamesANewEnvironmentInTheNameDialog) {
  testing::write_file(ini_path(), "[e]\r\nexe0=x\r\n");
  MainController& c = start();
  // The new environment gets the default name 環境1 because e already exists; the question uses it,
  // while "yes" stores it under the name typed, N.
  c.make_kankyou_click();
  c.drop_files({"/new.txt"});
  prompts.answer(Answer::yes);
  get_name_dlg.ok("N");

  c.end_pop_click();

  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, jp("環境1 は、変更されています。保存しますか？"));
  EXPECT_EQ(load_environment(ini(), "N").exe, Lines{"/new.txt"});
  EXPECT_EQ(tray_captions(tray_pop), (Lines{"e", "N"}));
  EXPECT_EQ(app.quits, 1);
}

TEST_F(MainControllerTest, TheTrayFollowsEveryNameChangeAndTheNextSearchTheLastNameTyped) {
  testing::write_file(ini_path(), "[a]\r\n[b]\r\n");
  windows.windows = {{1, "a"}, {2, "d - window"}};
  MainController& c = start();

  get_name_dlg.ok("c");
  // Save-as adds c, rename turns it into d, and delete takes it away; the tray follows each step.
  c.saveas_kankyou();
  EXPECT_EQ(tray_captions(tray_pop), (Lines{"a", "b", "c"}));
  get_name_dlg.ok("d");
  c.change_kankyouname();
  EXPECT_EQ(tray_captions(tray_pop), (Lines{"a", "b", "d"}));
  prompts.answer(Answer::yes);
  c.delete_kankyou();
  EXPECT_EQ(tray_captions(tray_pop), (Lines{"a", "b"}));

  c.next_search();
  EXPECT_EQ(count_lbl.text(), "1");
  EXPECT_TRUE(handle_lst.selected(1));
}

TEST_F(MainControllerTest, EachEditingCommandActsOnItsOwnList) {
  testing::write_file(ini_path(), "[e]\r\nkill0=Mail\r\nexe0=/e.txt\r\n");
  windows.windows = {{1, "Mail"}, {2, "Editor"}};
  MainController& c = start();
  trace.clear();

  handle_lst.set_selected(0, true);
  c.add_titles();
  EXPECT_EQ(kill_lst.lines(), (Lines{"Mail", "Editor"}));
  c.kill_kidou();
  kill_lst.set_selected(0, true);
  c.kill_process();
  // Each of the two closing commands lists the windows afresh and then closes one window.
  EXPECT_EQ(trace, (Trace{"windows", "close 2", "windows", "close 1"}));
  c.sort_kill();
  EXPECT_EQ(kill_lst.lines(), (Lines{"Editor", "Mail"}));
  kill_lst.set_selected(1, true);
  get_name_dlg.ok("Term");
  // Only the selected kill entry is replaced.
  c.edit_kill();
  EXPECT_EQ(kill_lst.lines(), (Lines{"Editor", "Term"}));
  kill_lst.set_selected(1, false);
  kill_lst.set_selected(0, true);
  c.delete_kill();
  EXPECT_EQ(kill_lst.lines(), Lines{"Term"});

  active_lst.set_selected(0, true);
  c.action_active();
  // The entry's folder by the system's rule: Windows separates folders with "\\" only.
  const std::string folder = std::filesystem::path::preferred_separator == '/' ? "/" : "";
  // Only the selected launch entry is opened, in its parent folder on POSIX.
  EXPECT_EQ(shell.calls(), (std::vector<FakeShell::Call>{{"/e.txt", folder}}));
  c.drop_files({"/a.txt"});
  c.sort_active();
  EXPECT_EQ(active_lst.lines(), (Lines{"/a.txt", "/e.txt"}));
  active_lst.set_selected(1, true);
  get_name_dlg.ok("/f.txt");
  c.edit_active();
  EXPECT_EQ(active_lst.lines(), (Lines{"/a.txt", "/f.txt"}));
  active_lst.set_selected(1, false);
  active_lst.set_selected(0, true);
  c.delete_active();
  EXPECT_EQ(active_lst.lines(), Lines{"/f.txt"});

  get_name_dlg.ok("Mail");
  // The search takes the typed name and finds one match without any message.
  c.search();
  EXPECT_EQ(count_lbl.text(), "1");
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(MainControllerTest, AStoreErrorEndsAnEnvironmentCommandInTheErrorBox) {
  testing::write_file(ini_path(), "[a]\r\nexe0=x\r\n[b]\r\n");
  MainController& c = start();
  testing::make_read_only(ini_path());
  prompts.answer(Answer::yes);
  // Deleting after "yes" fails on the read-only file: the error box follows, and the selector and
  // list stay as they were.
  c.delete_kankyou();
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[1].kind, FakePrompts::Kind::error);
  EXPECT_EQ(selector.lines(), (Lines{"a", "b"}));
  EXPECT_EQ(active_lst.lines(), Lines{"x"});
}

// Ending from outside: a signal or the loss of the display.
class EndFromOutsideTest : public MainControllerTest {
 protected:
  // Two environments; each test starts from this file.
  static constexpr const char* kIni = "[a]\r\nkill0=Mail\r\nexe0=/a.txt\r\n[b]\r\nexe0=/b.txt\r\n";

  EndFromOutsideTest() { testing::write_file(ini_path(), kIni); }

  IniFile kept() const { return IniFile(dir / "joutai_unsaved.INI"); }
  IniFile second_kept() const { return IniFile(kept_edits_second_path(ini_path())); }
  testing::ScopedVariable state_home_{testing::kStateHomeVariable, (dir / "state").string()};

  // The system section as the end writes it; only the width changes between tests.
  static std::string settings(int width) {
    return "[Zorveksystem]\r\nmake_log_flg=0\r\nform_width=" + std::to_string(width) +
           "\r\nform_height=565\r\nactive_height=257\r\nkill_height=259\r\nsplit_top=257\r\n";
  }

  // A run that ends by a signal with "/new.txt" dropped on environment a.
  void end_with_a_change() {
    MainController& c = start();
    c.drop_files({"/new.txt"});
    c.end_from_outside();
    c.form_destroy();
    prompts.forget();
    app.quits = 0;
  }
};

TEST_F(EndFromOutsideTest, StoresTheSettingsKeepsTheEditsAsideAndEndsWithoutAQuestion) {
  // A signal, and a session's end during which no question may be asked.
  for (const bool by_signal : {true, false}) {
    SCOPED_TRACE(by_signal ? "signal" : "session's end");
    testing::write_file(ini_path(), kIni);
    // Removes what the previous round kept aside.
    std::filesystem::remove(dir / "joutai_unsaved.INI");
    app.quits = 0;
    MainController& c = start();
    c.drop_files({"/new.txt"});
    kill_lst.insert(0, "Editor");
    properties.values[WindowProperty::form_width] = 800;

    if (by_signal) {
      c.end_from_outside();
    } else {
      EXPECT_TRUE(c.end_of_session(false));
    }

    EXPECT_EQ(app.quits, 1);
    EXPECT_TRUE(prompts.shown().empty());
    // The environments as last saved; only the settings are added.
    EXPECT_EQ(testing::read_file(ini_path()), kIni + settings(800));
    // Kept under a, marked as stored, with both lists as edited: "Editor" inserted before "Mail",
    // "/new.txt" after "/a.txt".
    const KeptEdits edits{"a", true, {{"Editor", "Mail"}, {"/a.txt", "/new.txt"}}};
    const std::vector<KeptSet> sets = read_kept(kept());
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].edits, edits);

    // The loop ends: nothing is asked or written again.
    properties.values[WindowProperty::form_width] = 900;
    // After an end from outside, form_destroy writes nothing: width 900 is not stored and nothing
    // is asked.
    c.form_destroy();
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(testing::read_file(ini_path()), kIni + settings(800));
    EXPECT_EQ(tray_pop.count(), 5);
  }
}

TEST_F(EndFromOutsideTest, WithoutUnsavedChangesNothingIsKeptAside) {
  MainController& c = start();
  // Only a sort: nothing counts as changed, so no kept file is made.
  active_lst.sort_once();
  c.end_from_outside();
  EXPECT_EQ(app.quits, 1);
  EXPECT_FALSE(std::filesystem::exists(kept().path()));
  EXPECT_EQ(testing::read_file(ini_path()), kIni + settings(641));
}

TEST_F(EndFromOutsideTest, ALostDisplayStoresWhatWasLastNoted) {
  MainController& c = start();
  properties.values[WindowProperty::form_width] = 700;
  // Notes the window settings, so width 700 is what gets stored.
  c.note_end_state();            // the loop was idle
  c.drop_files({"/noted.txt"});  // a command is noted when it ends
  // Changed after that: the widgets are not read any more.
  active_lst.insert(2, "/later.txt");
  properties.values[WindowProperty::form_width] = 900;

  // Called twice, it still stores one set and never quits or asks.
  c.end_abruptly();
  c.end_abruptly();

  EXPECT_EQ(app.quits, 0);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(testing::read_file(ini_path()), kIni + settings(700));
  const std::vector<KeptSet> sets = read_kept(kept());
  ASSERT_EQ(sets.size(), 1u);
  // The noted drop is kept; the later insert is not.
  EXPECT_EQ(sets[0].edits.lists.exe, (Lines{"/a.txt", "/noted.txt"}));
}

TEST_F(EndFromOutsideTest, ASettingsFileThatCannotBeWrittenLosesNoKeptEdits) {
  MainController& c = start();
  c.drop_files({"/new.txt"});
  testing::make_read_only(ini_path());
  c.end_from_outside();
  EXPECT_EQ(app.quits, 1);
  EXPECT_TRUE(prompts.shown().empty());
  // The settings could not be added, yet the edits were still kept aside.
  EXPECT_EQ(testing::read_file(ini_path()), kIni);
  EXPECT_EQ(read_kept(kept()).size(), 1u);
}

TEST_F(EndFromOutsideTest, EditsThatCannotBeKeptBesideTheSettingsAreKeptInTheSecondPlace) {
  // joutai_unsaved.INI a folder, as it might be a dangling link or a file of a full disk.
  std::filesystem::create_directory(kept().path());
  end_with_a_change();
  const std::vector<KeptSet> sets = read_kept(second_kept());
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].edits.lists.exe, (Lines{"/a.txt", "/new.txt"}));

  // The next start finds them there and restores them; nothing is left behind.
  prompts.answer(Answer::yes);
  MainController& c = start();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].kind, FakePrompts::Kind::yes_no_cancel);
  EXPECT_EQ(active_lst.lines(), (Lines{"/a.txt", "/new.txt"}));
  EXPECT_TRUE(c.edited().changed_flg());
  // Restoring clears the second place, leaving nothing to offer next time.
  EXPECT_FALSE(std::filesystem::exists(second_kept().path()));
}

TEST_F(EndFromOutsideTest, EditsKeptNowhereAreToldAtTheNextStartWithWhy) {
  std::filesystem::create_directory(kept().path());
  // Both places are folders, so the edits can be kept nowhere.
  std::filesystem::create_directories(second_kept().path());
  end_with_a_change();
  EXPECT_TRUE(read_kept(second_kept()).empty());

  MainController& c = start();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].kind, FakePrompts::Kind::message);
  const std::string& told = prompts.shown()[0].text;
  EXPECT_NE(told.find(jp("変更を残せず、失いました")), std::string::npos) << told;
  EXPECT_NE(told.find(jp("「a」の変更")), std::string::npos) << told;
  // Both places, each with the system's reason.
  EXPECT_NE(told.find(codec::to_cp932(kept().path().string())), std::string::npos) << told;
  EXPECT_NE(told.find(codec::to_cp932(second_kept().path().string())), std::string::npos) << told;
  // The message only tells what was lost; nothing is restored.
  EXPECT_FALSE(c.edited().changed_flg());

  // Told once.
  prompts.forget();
  start();
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(EndFromOutsideTest, TheNextStartOffersTheKeptEdits) {
  const std::string question =
      jp("前回 Zorvek が外から終了させられたとき、「a」の変更は保存されていませんでした。\n"
         "保存されていなかった変更を復元しますか？\n"
         "（「いいえ」で破棄します。「キャンセル」では次の起動のときにもう一度たずねます。）");
  struct Case {
    Answer answer;
    Lines shown_exe;  // the launch list after start-up
    bool changed;
    std::size_t kept_left;
  };
  // "yes" restores and marks changed, "no" discards, and cancel keeps the set for the next start;
  // only cancel leaves the kept file and its lock behind.
  const std::vector<Case> cases = {{Answer::yes, {"/a.txt", "/new.txt"}, true, 0},
                                   {Answer::no, {"/a.txt"}, false, 0},
                                   {Answer::cancel, {"/a.txt"}, false, 1}};
  for (const Case& k : cases) {
    std::filesystem::remove(kept().path());
    testing::write_file(ini_path(), kIni);
    end_with_a_change();
    prompts.answer(k.answer);

    MainController& c = start();

    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, FakePrompts::Kind::yes_no_cancel);
    EXPECT_EQ(prompts.shown()[0].text, question);
    EXPECT_EQ(active_lst.lines(), k.shown_exe);
    EXPECT_EQ(c.edited().changed_flg(), k.changed);
    EXPECT_EQ(c.edited().kankyou_name(), "a");
    EXPECT_EQ(selector.current_index(), 0);
    // The window stays on screen only when edits were restored.
    EXPECT_EQ(c.hide_done_flg(), k.answer == Answer::yes);  // restored edits are shown
    EXPECT_EQ(read_kept(kept()).size(), k.kept_left);
    // Nothing kept aside, no file (nor its lock) left beside the settings.
    EXPECT_EQ(std::filesystem::exists(kept().path()), k.kept_left > 0);
    EXPECT_EQ(std::filesystem::exists(dir / "joutai_unsaved.INI.lock"), k.kept_left > 0);
    // Start-up itself never saves the restored edits.
    EXPECT_EQ(load_environment(ini(), "a").exe, Lines{"/a.txt"});

    // Restored edits are the editor's unsaved changes: saving stores them.
    if (k.changed) {
      c.save_kankyou();
      EXPECT_EQ(load_environment(ini(), "a").exe, (Lines{"/a.txt", "/new.txt"}));
    }
  }
}

TEST_F(EndFromOutsideTest, EditsOfANewOrVanishedEnvironmentComeBackAsANewOne) {
  // A new environment never stored, and environment b, deleted by another copy meanwhile.
  {
    MainController& c = start();
    c.make_kankyou_click();
    c.drop_files({"/fresh.txt"});
    c.end_from_outside();
  }
  {
    // The first set stays kept while the second run edits b.
    prompts.answer(Answer::cancel);  // the first set is left for later
    MainController& c = start();
    selector.set_current_index(1);
    c.kankyou_cmb_change();
    c.drop_files({"/b2.txt"});
    c.end_from_outside();
  }
  // b is erased from the settings file, as another copy of the program would.
  IniFile(ini_path()).erase_section("b");
  prompts.answer(Answer::yes);
  MainController& c = start();
  // Sets come back one per start, in the order they were kept. The first, never stored, returns as
  // a new environment under the default name.
  EXPECT_EQ(c.edited().kankyou_name(), jp("環境1"));
  EXPECT_FALSE(c.edited().stored_flg());
  EXPECT_EQ(selector.current_index(), -1);
  EXPECT_EQ(active_lst.lines(), Lines{"/fresh.txt"});

  prompts.answer(Answer::yes);
  MainController& again = start();
  // b no longer exists, so its edits come back under its old name but unstored, starting from b's
  // lists as kept.
  EXPECT_EQ(again.edited().kankyou_name(), "b");
  EXPECT_FALSE(again.edited().stored_flg());
  EXPECT_EQ(active_lst.lines(), (Lines{"/b.txt", "/b2.txt"}));
  EXPECT_TRUE(read_kept(kept()).empty());
}

}  // namespace
}  // namespace zorvek
