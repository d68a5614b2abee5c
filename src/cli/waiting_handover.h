// The running copy takes hand-overs from its very start: what comes in before the editor is ready
// (while the start-up question about kept edits is open, say) waits here, in the order it came,
// and is carried out once it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ipc/handover.h"

namespace zorvek::cli {

class WaitingHandover : public ipc::Handler {
 public:
  void show() override;
  void switch_to(const std::string& name, std::function<bool()> caller_waits,
                 std::function<void(const ipc::Reply&)> done) override;

  // From now on requests go to handler, those that waited first.
  void ready(ipc::Handler& handler);

 private:
  ipc::Handler* handler_ = nullptr;
  std::vector<std::function<void(ipc::Handler&)>> waiting_;
};

}  // namespace zorvek::cli
