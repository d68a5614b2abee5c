/*
 * Serves a test clock that reports a chosen UTC calendar time as its local time, moving on by
 * step_ after each reading and counting the readings. Times are kept as seconds since the epoch
 * and turned into std::tm with chrono calendar arithmetic alone, so results never depend on the
 * machine's time zone.
 */
#include "platform/fake/fake_clock.h"

#include <chrono>

namespace zorvek {

namespace {

using namespace std::chrono;

// Seconds since the epoch, UTC, by the calendar alone: no time zone and no C library call.
std::time_t utc_seconds(int year, int month, int day, int hour, int minute, int second) {
  const sys_days date{std::chrono::year{year} / month / day};
  return (date + hours{hour} + minutes{minute} + seconds{second}).time_since_epoch().count();
}

std::tm utc_tm(std::time_t value) {
  const sys_seconds time{seconds{value}};
  // floor rather than a cast, so a time before the epoch still lands on its own day and not the
  // next one.
  const sys_days date = floor<days>(time);
  const year_month_day ymd{date};
  const hh_mm_ss clock{time - date};
  std::tm t{};
  t.tm_year = static_cast<int>(ymd.year()) - 1900;
  t.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  t.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.tm_hour = static_cast<int>(clock.hours().count());
  t.tm_min = static_cast<int>(clock.minutes().count());
  t.tm_sec = static_cast<int>(clock.seconds().count());
  // c_encoding counts Sunday as 0, as tm_wday does; for example 1970-01-02 (value 86400) gives
  // wday 5 and yday 1.
  t.tm_wday = static_cast<int>(weekday{date}.c_encoding());
  t.tm_yday = static_cast<int>((date - sys_days{ymd.year() / January / 1}).count());
  return t;
}

}  // namespace

std::tm make_tm(int year, int month, int day, int hour, int minute, int second) {
  // The round trip through seconds fills tm_wday and tm_yday, which the arguments alone lack.
  return utc_tm(utc_seconds(year, month, day, hour, minute, second));
}

FakeClock::FakeClock(int year, int month, int day, int hour, int minute, int second)
    : now_(utc_seconds(year, month, day, hour, minute, second)) {}

std::tm FakeClock::local_now() {
  // Taken before the step is added, so the first reading is the constructed time.
  const std::tm t = utc_tm(now_);
  now_ += step_;
  ++readings_;
  return t;
}

}  // namespace zorvek
