// The word a waiting command gives: after the delay, once, and never for a wait that ended sooner.
#include "cli/wait_notice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zorvek::cli {
namespace {

using std::chrono::milliseconds;

TEST(WaitNotice, SpeaksOnlyForAWaitLongerThanItsDelay) {
  struct Case {
    const char* what;
    milliseconds delay;
    milliseconds wait;
    int told;
  };
  for (const Case& k : {Case{"short wait", milliseconds(5000), milliseconds(0), 0},
                        Case{"long wait", milliseconds(20), milliseconds(300), 1}}) {
    SCOPED_TRACE(k.what);
    std::atomic<int> told = 0;
    const auto begin = std::chrono::steady_clock::now();
    {
      const WaitNotice notice(k.delay, [&] { ++told; });
      std::this_thread::sleep_for(k.wait);
    }
    EXPECT_EQ(told, k.told);
    // A wait that ended first does not sit out the delay.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, milliseconds(3000));
  }
}

}  // namespace
}  // namespace zorvek::cli
