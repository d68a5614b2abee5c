/*
 * A thread waits up to after for the destructor's done_ flag and calls tell only on timeout.
 */
#include "cli/wait_notice.h"

#include <utility>

namespace zorvek::cli {

WaitNotice::WaitNotice(std::chrono::milliseconds after, std::function<void()> tell)
    : thread_([this, after, tell = std::move(tell)] {
        std::unique_lock lock(mutex_);
        if (!done_changed_.wait_for(lock, after, [this] { return done_; })) tell();
      }) {}

WaitNotice::~WaitNotice() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock so the wait cannot miss it.
    done_ = true;
  }
  done_changed_.notify_one();
  thread_.join();
}

}  // namespace zorvek::cli
