/*
 * Gives the current calendar time broken down in the local time zone.
 */
#include "platform/system_clock.h"

#include <ctime>

namespace zorvek {

std::tm SystemClock::local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  return local;
}

}  // namespace zorvek
