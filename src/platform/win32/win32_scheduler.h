// Scheduler over the Win32 message loop: each task is a one-shot thread timer.
#pragma once

#include "platform/scheduler.h"

namespace zorvek {

class Win32Scheduler : public Scheduler {
 public:
  Win32Scheduler() = default;
  // Tasks still pending are dropped.
  ~Win32Scheduler() override;
  Win32Scheduler(const Win32Scheduler&) = delete;
  Win32Scheduler& operator=(const Win32Scheduler&) = delete;

  void later(std::chrono::milliseconds delay, std::function<void()> task) override;
};

}  // namespace zorvek
