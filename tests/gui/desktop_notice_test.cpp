// The desktop notice: said once, when the editor is first shown, and kept on the open-window list.
#include "platform/qt/desktop_notice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/codec.h"

namespace zorvek {
namespace {

// The texts of the message boxes shown while events are processed for a while; each is closed.
QStringList boxes_while_processing() {
  QStringList seen;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        seen << box->text();
        box->accept();
      }
    }
  });
  closer.start(10);
  for (int i = 0; i < 30; ++i) {
    QApplication::processEvents();
    QTimer wait;
    wait.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&wait, &QTimer::timeout, &loop, &QEventLoop::quit);
    wait.start(10);
    loop.exec();
  }
  return seen;
}

TEST(DesktopNotice, IsSaidOnceWhenTheEditorFirstShowsAndStaysOnTheWindowList) {
  int argc = 1;
  char name[] = "desktop_notice_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  QWidget editor;
  auto* list = new QListWidget(&editor);
  list->setObjectName(QStringLiteral("handle_lst"));
  const std::string notice = jp("X11 のプログラムのウィンドウだけが見えます。");
  tell_when_first_shown(&editor, notice);
  EXPECT_EQ(list->toolTip(), QString::fromUtf8("X11 のプログラムのウィンドウだけが見えます。"));
  EXPECT_TRUE(boxes_while_processing().isEmpty()) << "nothing before the editor shows";

  editor.show();
  EXPECT_EQ(boxes_while_processing(),
            QStringList{QString::fromUtf8("X11 のプログラムのウィンドウだけが見えます。")});
  editor.hide();
  editor.show();
  EXPECT_TRUE(boxes_while_processing().isEmpty()) << "said once only";

  // Nothing to say: no box, no tooltip.
  QWidget quiet;
  auto* quiet_list = new QListWidget(&quiet);
  quiet_list->setObjectName(QStringLiteral("handle_lst"));
  tell_when_first_shown(&quiet, "");
  quiet.show();
  EXPECT_TRUE(boxes_while_processing().isEmpty());
  EXPECT_TRUE(quiet_list->toolTip().isEmpty());
}

}  // namespace
}  // namespace zorvek
