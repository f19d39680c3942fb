// Drives VELKOR on a simulated PC by a script of keys, waits and snapshots.
// The script runs inside the program's keyboard polls, with a virtual clock,
// so a test is exact and never sleeps.
//
//   vt::Session s;
//   s.Keys("e").Idle(2).Snap().Key(sim::key::kEscape).Idle(2).Snap();
//   s.Run();            // exit code, or -1 when the script ran out first
//   s.snap(0).Row(5)...
//
//   s.Keys("12").Key(sim::key::kEnter);
//   s.RunCore([&] { key = EditField(...); });
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/simulated/clock.h"
#include "platform/simulated/keys.h"
#include "platform/simulated/pc.h"
#include "tests/driver/snapshot.h"

namespace vt {

// Monday 5 December 1994, 09:05:03.
extern const sim::DateTime kDefaultStart;

class Session {
 public:
  explicit Session(const std::string& profile = "vga-at", const sim::DateTime& start = kDefaultStart);
  explicit Session(const sim::Profile& profile, const sim::DateTime& start = kDefaultStart);

  sim::Pc& pc() { return *pc_; }
  sim::VirtualClock& clock() { return clock_; }

  // Script steps, run in order.
  Session& Keys(const std::string& text);  // characters typed (code page 437 from UTF-8)
  Session& Key(uint16_t code);             // one key as the BIOS stores it
  Session& Idle(int polls = 2);            // until the program has found no key `polls` times
  Session& Snap();                         // records the screen
  Session& Advance(int64_t ms);            // moves the virtual clock on
  Session& Do(std::function<void(sim::Pc&)> action);

  // Runs VELKOR until it ends or the script is used up; the exit code, or
  // -1 when the script ran out while the program was still running.
  int Run(const std::vector<std::string>& params = {});
  // Runs body, a piece of the core (an editor, a tool page), in place of the
  // whole program, after the program's own start-up of the screen, the upper
  // case and the shared state; the script types the keys as for Run. 0 when
  // body returned, the exit code when it left through Terminate, -1 when the
  // script ran out first.
  int RunCore(const std::function<void()>& body);

  const std::vector<Snapshot>& snaps() const { return snaps_; }
  const Snapshot& snap(size_t i) const { return snaps_.at(i); }
  const Snapshot& last() const { return snaps_.back(); }
  // The screen when the program ended or was stopped.
  const Snapshot& final() const { return final_; }
  uint64_t idlePolls() const { return idlePolls_; }

 private:
  struct Step {
    enum Kind { kKey, kIdle, kSnap, kAdvance, kDo } kind;
    uint16_t key = 0;
    int64_t amount = 0;
    std::function<void(sim::Pc&)> action;
  };
  void OnIdle(sim::IdleKind kind);

  sim::VirtualClock clock_;
  std::unique_ptr<sim::Pc> pc_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int64_t waitLeft_ = 0;
  uint64_t idlePolls_ = 0;
  std::vector<Snapshot> snaps_;
  Snapshot final_;
};

}  // namespace vt
