#include "tests/driver/session.h"

#include <stdexcept>

#include "platform/simulated/cp437.h"
#include "frame/exit.h"
#include "frame/program.h"
#include "platform/simulated/run.h"
#include "screen/screen.h"
#include "screen/text_basics.h"

namespace vt {

const sim::DateTime kDefaultStart = {1994, 12, 5, 9, 5, 3, 0};

namespace {
const sim::Profile& ProfileNamed(const std::string& name) {
  const sim::Profile* p = sim::FindProfile(name);
  if (!p) throw std::invalid_argument("no machine profile " + name);
  return *p;
}
}  // namespace

Session::Session(const std::string& profile, const sim::DateTime& start)
    : Session(ProfileNamed(profile), start) {}

Session::Session(const sim::Profile& profile, const sim::DateTime& start)
    : clock_(start), pc_(new sim::Pc(profile, clock_)) {
  pc_->onIdle = [this](sim::IdleKind kind) { OnIdle(kind); };
}

Session& Session::Keys(const std::string& text) {
  for (char c : sim::Utf8ToCp437(text)) Key(sim::KeyForChar(static_cast<uint8_t>(c)));
  return *this;
}

Session& Session::Key(uint16_t code) {
  Step s{Step::kKey};
  s.key = code;
  steps_.push_back(s);
  return *this;
}

Session& Session::Idle(int polls) {
  Step s{Step::kIdle};
  s.amount = polls;
  steps_.push_back(s);
  return *this;
}

Session& Session::Snap() {
  steps_.push_back(Step{Step::kSnap});
  return *this;
}

Session& Session::Advance(int64_t ms) {
  Step s{Step::kAdvance};
  s.amount = ms;
  steps_.push_back(s);
  return *this;
}

Session& Session::Do(std::function<void(sim::Pc&)> action) {
  Step s{Step::kDo};
  s.action = std::move(action);
  steps_.push_back(s);
  return *this;
}

void Session::OnIdle(sim::IdleKind kind) {
  if (kind != sim::IdleKind::KeyPoll) return;
  ++idlePolls_;
  if (waitLeft_ > 0 && --waitLeft_ > 0) return;
  // The script was used up at the previous idle and the program still runs.
  if (next_ == steps_.size() && pc_->KeyBufferEmpty()) throw sim::StopProgram();
  while (next_ < steps_.size()) {
    Step& s = steps_[next_++];
    switch (s.kind) {
      case Step::kKey:
        if (s.key == sim::key::kInsert) pc_->PressInsert();
        else pc_->PushKey(s.key);
        break;
      case Step::kIdle:
        waitLeft_ = s.amount;
        if (waitLeft_ > 0) return;
        break;
      case Step::kSnap:
        snaps_.push_back(Capture(*pc_));
        break;
      case Step::kAdvance:
        clock_.Advance(s.amount * 1000);
        break;
      case Step::kDo:
        s.action(*pc_);
        break;
    }
  }
}

int Session::Run(const std::vector<std::string>& params) {
  int code = sim::RunVelkor(*pc_, params);
  final_ = Capture(*pc_);
  return code;
}

int Session::RunCore(const std::function<void()>& body) {
  int code = sim::RunCore(*pc_, [&body] {
    ExitCode = 0;
    ExitProc = nullptr;
    FailureHappened = false;
    InitScreen();
    InitUpcase();
    InitState();
    body();
  });
  ExitProc = nullptr;  // the exit chain of a body that returned never runs
  final_ = Capture(*pc_);
  return code;
}

}  // namespace vt
