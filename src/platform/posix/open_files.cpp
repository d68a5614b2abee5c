#include "platform/posix/open_files.h"

#include <sys/resource.h>

namespace zorvek {

namespace {

// The limit as the program was started with it, when it was raised.
rlimit g_started{};
bool g_raised = false;

}  // namespace

void raise_open_file_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
  const rlimit started = limit;
  limit.rlim_cur = limit.rlim_max;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  g_started = started;
  g_raised = true;
}

void give_back_open_file_limit() noexcept {
  if (g_raised) setrlimit(RLIMIT_NOFILE, &g_started);
}

}  // namespace zorvek
