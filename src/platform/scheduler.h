// Running a piece of work later, from the program's event loop: a step that would wait is split so
// that the program goes on answering between its parts.
#pragma once

#include <chrono>
#include <functional>

namespace zorvek {

class Scheduler {
 public:
  virtual ~Scheduler() = default;
  // Runs task once, from the event loop, after delay at the earliest.
  virtual void later(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

}  // namespace zorvek
