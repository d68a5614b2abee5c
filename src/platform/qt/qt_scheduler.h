// Scheduler over Qt's event loop.
#pragma once

#include <QObject>
#include <QTimer>

#include "platform/scheduler.h"

namespace zorvek {

class QtScheduler : public Scheduler {
 public:
  // Work still pending when context is destroyed is dropped.
  explicit QtScheduler(QObject* context) : context_(context) {}
  void later(std::chrono::milliseconds delay, std::function<void()> task) override {
    QTimer::singleShot(delay, context_, std::move(task));
  }

 private:
  QObject* context_;
};

}  // namespace zorvek
