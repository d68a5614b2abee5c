#include "platform/qt/desktop_notice.h"

#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "platform/qt/qt_text.h"

namespace zorvek {

namespace {

class FirstShow : public QObject {
 public:
  FirstShow(QWidget* editor, QString notice) : QObject(editor), notice_(std::move(notice)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      watched->removeEventFilter(this);
      auto* editor = static_cast<QWidget*>(watched);
      // After the editor is on screen, so that the box has it as its parent window.
      QTimer::singleShot(0, editor, [editor, notice = notice_] {
        QMessageBox::information(editor, QStringLiteral("Zorvek"), notice);
      });
      deleteLater();
    }
    return false;
  }

 private:
  QString notice_;
};

}  // namespace

void tell_when_first_shown(QWidget* editor, const std::string& notice) {
  if (!editor || notice.empty()) return;
  const QString text = to_qstring(notice);
  // The open-window list keeps saying it, for whoever wonders why a window is missing there.
  if (auto* list = editor->findChild<QWidget*>(QStringLiteral("handle_lst"))) {
    list->setToolTip(text);
    list->setAccessibleDescription(text);
  }
  editor->installEventFilter(new FirstShow(editor, text));
}

}  // namespace zorvek
