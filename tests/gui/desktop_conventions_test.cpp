// What the editor owes the desktop it runs on: Qt's own texts and the question boxes in Japanese,
// a tray menu that fits on the screen, and a selector that acts only on a choice.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "forms/qt/Main.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_window_system.h"
#include "platform/qt/qt_prompts.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/qt_tray_menu.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

// Builds the QString from UTF-8 bytes so the Japanese literals compare as the characters they
// spell.
QString ja(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// The message boxes shown while action runs, each answered with answer: their buttons' captions.
std::vector<QStringList> boxes_during(const std::function<void()>& action,
                                      QMessageBox::StandardButton answer) {
  // A modal box runs its own event loop inside action(), so a 10 ms timer polls the active modal
  // widget from there; captions are sorted so the platform's button order does not matter, and
  // clicking answer closes the box so action() can return.
  std::vector<QStringList> seen;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    QStringList captions;
    for (QAbstractButton* b : box->buttons()) captions << b->text();
    captions.sort();
    seen.push_back(captions);
    box->button(answer)->click();
  });
  // Started before action() because action() blocks until every box it shows is answered.
  timer.start(10);
  action();
  return seen;
}

TEST(QtTexts, QuestionsHaveJapaneseButtonsWhateverTheLocale) {
  QtPrompts prompts(nullptr);
  Answer answer = Answer::cancel;
  // answer starts as cancel, so ending at no shows the clicked No came back through
  // ask_yes_no_cancel.
  const auto seen = boxes_during([&] { answer = prompts.ask_yes_no_cancel("?"); }, QMessageBox::No);
  EXPECT_EQ(answer, Answer::no);
  QStringList expected{ja("はい(&Y)"), ja("いいえ(&N)"), ja("キャンセル")};
  expected.sort();
  EXPECT_EQ(seen, std::vector<QStringList>{expected});

  const auto yes_no = boxes_during([&] { answer = prompts.ask_yes_no("?"); }, QMessageBox::Yes);
  EXPECT_EQ(answer, Answer::yes);
  ASSERT_EQ(yes_no.size(), 1u);
  EXPECT_EQ(yes_no[0].size(), 2);
}

TEST(QtTexts, QtsOwnMenusSpeakJapanese) {
  // Each non-separator entry must hold a code point at 0x3000 or above, where CJK symbols, kana
  // and kanji begin; at least 5 entries, so an empty menu cannot pass.
  load_qt_translations();
  QLineEdit edit;
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  int entries = 0;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    ++entries;
    bool japanese = false;
    for (const QChar c : a->text()) japanese = japanese || c.unicode() >= 0x3000;
    EXPECT_TRUE(japanese) << a->text().toStdString();
  }
  EXPECT_GE(entries, 5);
}

TEST(TrayMenu, LongNamesAreCutInTheMiddleWithTheWholeNameAsTooltip) {
  QMenu menu;
  menu.addAction(ja("設定"));
  int clicked = -1;
  // The callback receives the tag given to append_environment, here 0 or 1.
  QtTrayMenu tray(&menu, [&](int tag) { clicked = tag; });
  const QString long_name = ja("とても長い名前の環境").repeated(30) + "END";
  // "one & two" must show as "one && two": a doubled ampersand is shown as one instead of marking
  // a mnemonic.
  tray.append_environment("one & two", 0);
  tray.append_environment(from_qstring(long_name), 1);

  // The items are only built when the menu is about to open, after the existing "設定" entry, hence
  // 3 actions.
  emit menu.aboutToShow();
  const QList<QAction*> items = menu.actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[1]->text(), "one && two");
  EXPECT_EQ(items[1]->toolTip(), "one & two");  // Qt's own: the caption, so none is shown
  const QString shown = items[2]->text();
  EXPECT_LT(shown.size(), long_name.size());
  EXPECT_TRUE(shown.startsWith(ja("とても")) && shown.endsWith("END")) << shown.toStdString();
  EXPECT_EQ(items[2]->toolTip(), long_name);
  // The shortened caption may take at most half the width of the screen's available area.
  EXPECT_LE(menu.fontMetrics().horizontalAdvance(shown),
            QGuiApplication::primaryScreen()->availableGeometry().width() / 2);
  // Taller than the screen, it scrolls instead of spreading into columns.
  EXPECT_TRUE(menu.style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, &menu));
  // Triggering the long entry reports tag 1.
  items[2]->trigger();
  EXPECT_EQ(clicked, 1);
}

class SelectorTest : public ::testing::Test {
 protected:
  SelectorTest() {
    // Two environments, one and two, so the selector has something to choose between.
    testing::write_file(dir / "joutai.INI", "[one]\r\nexe0=/a\r\n[two]\r\nexe0=/b\r\n");
    frm = std::make_unique<Tmain_frm>(Desktop{windows, shell, clock}, dir / "zorvek", false);
    frm->show();
    combo = frm->findChild<QComboBox*>("kankyou_cmb");
    // With the edited environment marked changed, choosing another one must ask about saving
    // first.
    frm->controller().edited().set_changed();
  }
  testing::TempDir dir;
  FakeWindowSystem windows;
  FakeShell shell;
  FakeClock clock{2026, 12, 11, 10, 0, 0};
  std::unique_ptr<Tmain_frm> frm;
  QComboBox* combo = nullptr;
};

TEST_F(SelectorTest, TypingAsksNothingEnterChooses) {
  QLineEdit* edit = combo->lineEdit();
  edit->selectAll();
  // Typing alone changes only the text: no box appears and the current index stays at 0.
  const auto typing = boxes_during([&] { QTest::keyClicks(edit, "two"); }, QMessageBox::Cancel);
  EXPECT_TRUE(typing.empty());
  EXPECT_EQ(combo->currentIndex(), 0);

  // Return makes the choice: exactly one box, the save question answered No, after which "two" is
  // both shown and edited.
  const auto enter = boxes_during([&] { QTest::keyClick(edit, Qt::Key_Return); }, QMessageBox::No);
  EXPECT_EQ(enter.size(), 1u);
  EXPECT_EQ(combo->currentText(), "two");
  EXPECT_EQ(frm->controller().edited().kankyou_name(), "two");
}

TEST_F(SelectorTest, EnterOnANameOfNoEntryAsksAndKeepsTheText) {
  QLineEdit* edit = combo->lineEdit();
  edit->selectAll();
  QTest::keyClicks(edit, "zzz");
  // A name with no entry still brings exactly one box; answered No, the index stays 0, the typed
  // text is kept and the changed flag ends cleared.
  const auto enter = boxes_during([&] { QTest::keyClick(edit, Qt::Key_Return); }, QMessageBox::No);
  EXPECT_EQ(enter.size(), 1u);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(edit->text(), "zzz");
  EXPECT_FALSE(frm->controller().edited().changed_flg());
}

}  // namespace
}  // namespace zorvek
