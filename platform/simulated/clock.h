// Time for the simulated PC: the host's clock for the program, a virtual
// one in tests, so that no test sleeps and every date is reproducible.
#pragma once
#include <cstdint>

namespace sim {

struct DateTime {
  int year, month, day, hour, minute, second, micro;
};

// Microseconds since 1 January 1980, 00:00 local time, and back.
int64_t ToMicros(const DateTime& t);
DateTime FromMicros(int64_t us);
int Weekday(int64_t us);  // 0 = Sunday

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t Now() = 0;
  // Returns at the given time (at once on a virtual clock, which jumps there).
  virtual void SleepUntil(int64_t us) = 0;
  // The program polls the tick count in a loop: a virtual clock moves on.
  virtual void OnTickPoll() {}
};

class HostClock : public Clock {
 public:
  int64_t Now() override;
  void SleepUntil(int64_t us) override;
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(const DateTime& start) : now_(ToMicros(start)) {}
  int64_t Now() override { return now_; }
  void SleepUntil(int64_t us) override {
    if (us > now_) now_ = us;
  }
  void OnTickPoll() override { now_ += 1000; }
  void Advance(int64_t us) { now_ += us; }
  void Set(const DateTime& t) { now_ = ToMicros(t); }

 private:
  int64_t now_;
};

}  // namespace sim
