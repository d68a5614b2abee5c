// A word for the user when a command waits longer than a moment, so that one waiting for the
// running copy's user to answer a question there does not look hung.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zorvek::cli {

class WaitNotice {
 public:
  // Calls tell once, from another thread, unless this is destroyed within `after`.
  WaitNotice(std::chrono::milliseconds after, std::function<void()> tell);
  // Returns once tell has run or will never run.
  ~WaitNotice();
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace zorvek::cli
