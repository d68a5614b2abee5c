// Handing a command over to the Zorvek already running with the same joutai.INI: what is asked,
// what comes back, and the running copy's side of it. Texts are CP932.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zorvek::ipc {

enum class Request {
  show,       // show the editor
  switch_to,  // switch to the named environment, as its tray item would
};

// How a command ended; the values are the command line's exit status.
enum class Status : int {
  done = 0,
  unknown_name = 1,  // no environment of that name: nothing was closed or launched
  usage = 2,         // the command line was wrong
  cancelled = 3,     // Cancel at the save question
  failed = 4,        // anything else (another switch in progress, a file error, no answer)
};

// The status for a number from another process: failed for one it cannot be.
inline Status status_from(int value) {
  return value >= 0 && value <= static_cast<int>(Status::failed) ? static_cast<Status>(value)
                                                                 : Status::failed;
}

// Bounds on what another process may hand over, the same on every channel: the longest name a
// request may carry (far beyond any name typed for an environment), and how many requests may
// wait for their reply at a time.
inline constexpr std::size_t kLongestName = 64u << 10;
inline constexpr std::size_t kMostWaiting = 32;

struct Reply {
  Status status = Status::done;
  std::vector<std::string> report;  // one line per entry of the switch, for standard output
  std::string message;              // for standard error; empty when there is nothing to say
};

// The running copy: carries out what another process hands over.
class Handler {
 public:
  virtual ~Handler() = default;
  virtual void show() = 0;
  // Runs the switch and calls done once with its outcome, now or later from the event loop.
  // caller_waits tells whether the process that asked still waits for the outcome: one that has
  // gone before the switch begins (the user gave up on the command) is not switched for.
  virtual void switch_to(const std::string& name, std::function<bool()> caller_waits,
                         std::function<void(const Reply&)> done) = 0;
};

}  // namespace zorvek::ipc
