/*
 * Checks for an active modal widget, and while one is up re-arms a 100 ms single-shot timer that
 * calls itself again with the same step.
 */
#include "platform/qt/after_modal_dialogs.h"

#include <QApplication>
#include <QTimer>
#include <chrono>

namespace zorvek {

void after_modal_dialogs(QObject* context, std::function<void()> step) {
  if (QApplication::activeModalWidget() == nullptr) {
    step();
    return;
  }
  QTimer::singleShot(std::chrono::milliseconds(100), context,
                     [context, step = std::move(step)]() mutable {
                       after_modal_dialogs(context, std::move(step));
                     });
}

}  // namespace zorvek
