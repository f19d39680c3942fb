#include "platform/simulated/clock.h"

#include <ctime>
#include <time.h>

namespace sim {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

const int64_t kEpochDays = DaysFromCivil(1980, 1, 1);
const int64_t kDay = 86400LL * 1000000LL;

}  // namespace

int64_t ToMicros(const DateTime& t) {
  int64_t days = DaysFromCivil(t.year, t.month, t.day) - kEpochDays;
  return days * kDay + ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000000LL + t.micro;
}

DateTime FromMicros(int64_t us) {
  int64_t days = us / kDay;
  int64_t rest = us % kDay;
  DateTime t{};
  CivilFromDays(days + kEpochDays, t.year, t.month, t.day);
  t.micro = static_cast<int>(rest % 1000000);
  int64_t secs = rest / 1000000;
  t.second = static_cast<int>(secs % 60);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.hour = static_cast<int>(secs / 3600);
  return t;
}

int Weekday(int64_t us) {
  int64_t days = us / kDay + kEpochDays;  // 1970-01-01 was a Thursday
  return static_cast<int>(((days % 7) + 11) % 7);
}

int64_t HostClock::Now() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t secs = ts.tv_sec;
  tm local;
  localtime_r(&secs, &local);
  DateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
             local.tm_min,         local.tm_sec,     static_cast<int>(ts.tv_nsec / 1000)};
  return ToMicros(t);
}

void HostClock::SleepUntil(int64_t us) {
  // The host's own time: a clock set off from it (a replay's) converts
  // before it calls this, so its Now() must not count the offset twice.
  int64_t wait = us - HostClock::Now();
  if (wait <= 0) return;
  timespec ts{static_cast<time_t>(wait / 1000000), static_cast<long>(wait % 1000000) * 1000};
  nanosleep(&ts, nullptr);
}

}  // namespace sim
