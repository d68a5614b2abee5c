/*
 * Each prompt goes through run_box, which shows a modal QMessageBox under the dialog owner's
 * window, titled with the application name, with the standard buttons relabelled in Japanese and
 * with the button that Escape and the close box choose; the button picked is then turned into an
 * Answer where one is needed.
 */
#include "platform/qt/qt_prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "platform/qt/qt_text.h"

namespace zorvek {

namespace {

// The result of owner.exec is cast back to the standard button pressed, so a box closed with
// Escape or its close box returns escape, for example Cancel on the yes/no/cancel box.
QMessageBox::StandardButton run_box(const DialogOwner& owner, QMessageBox::Icon icon,
                                    const std::string& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton escape) {
  QMessageBox box(icon, QApplication::applicationName(), to_qstring(text), buttons,
                  owner.shown_owner());
  box.setObjectName(QStringLiteral("zorvek_message_box"));
  // A box is as large as its text: a title and a close button, nothing to maximize or minimize.
  box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint);
  // The interface is Japanese whatever the locale and whatever translations are installed.
  const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
      {QMessageBox::Yes, "はい(&Y)"},
      {QMessageBox::No, "いいえ(&N)"},
      {QMessageBox::Cancel, "キャンセル"},
  };
  for (const auto& [which, caption] : captions) {
    // box.button gives null for a button this box lacks, so only the box's own buttons are
    // relabelled; Cancel gets no accelerator letter.
    if (QAbstractButton* button = box.button(which)) button->setText(QString::fromUtf8(caption));
  }
  box.setEscapeButton(escape);
  return static_cast<QMessageBox::StandardButton>(owner.exec(box));
}

// Any other button, Ok or a box closed without Yes or No, counts as cancel.
Answer to_answer(QMessageBox::StandardButton b) {
  if (b == QMessageBox::Yes) return Answer::yes;
  if (b == QMessageBox::No) return Answer::no;
  return Answer::cancel;
}

}  // namespace

Answer QtPrompts::ask_yes_no_cancel(const std::string& text) {
  return to_answer(run_box(owner_, QMessageBox::Question, text,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                           QMessageBox::Cancel));
}

Answer QtPrompts::ask_yes_no(const std::string& text) {
  // The close box and Escape both answer No.
  return run_box(owner_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                 QMessageBox::No) == QMessageBox::Yes
             ? Answer::yes
             : Answer::no;
}

// The box has only Ok, so its result is ignored.
void QtPrompts::show_message(const std::string& text) {
  run_box(owner_, QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompts::show_error(const std::string& text) {
  run_box(owner_, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace zorvek
