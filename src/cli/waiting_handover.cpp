/*
 * Forwards show and switch requests to the handler given to ready, and until then stores each as a
 * closure in waiting_, replayed in arrival order when ready is called.
 */
#include "cli/waiting_handover.h"

#include <utility>

namespace zorvek::cli {

void WaitingHandover::show() {
  if (handler_ != nullptr) {
    handler_->show();
    return;
  }
  waiting_.emplace_back([](ipc::Handler& handler) { handler.show(); });
}

void WaitingHandover::switch_to(const std::string& name, std::function<bool()> caller_waits,
                                std::function<void(const ipc::Reply&)> done) {
  if (handler_ != nullptr) {
    handler_->switch_to(name, std::move(caller_waits), std::move(done));
    return;
  }
  waiting_.emplace_back([name, caller_waits = std::move(caller_waits),
                         done = std::move(done)](ipc::Handler& handler) mutable {
    handler.switch_to(name, std::move(caller_waits), std::move(done));
  });
}

void WaitingHandover::ready(ipc::Handler& handler) {
  handler_ = &handler;
  // exchange empties waiting_ before replay, so the loop runs over a moved-out vector.
  for (auto& request : std::exchange(waiting_, {})) request(handler);
}

}  // namespace zorvek::cli
