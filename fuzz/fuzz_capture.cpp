// libFuzzer target: the capture reader (velkor --machine FILE) on any bytes.
// A file it reads must write back to bytes it reads the same, and must load
// into a replaying machine.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/simulated/capture.h"
#include "platform/simulated/clock.h"
#include "platform/simulated/pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size), error;
  sim::Capture c;
  if (!sim::DecodeCapture(bytes, c, error)) {
    if (error.empty() || error.find('\n') != std::string::npos) {
      std::fprintf(stderr, "machine fault: a refusal without its one line\n");
      std::abort();
    }
    return 0;
  }
  sim::Capture again;
  std::string written = sim::EncodeCapture(c);
  if (!sim::DecodeCapture(written, again, error) || sim::EncodeCapture(again) != written) {
    std::fprintf(stderr, "machine fault: a capture read does not write back: %s\n", error.c_str());
    std::abort();
  }
  static sim::VirtualClock clock(sim::CaptureTime(c));
  sim::Pc pc(sim::DefaultProfile(), clock);
  sim::Replayer replay(c, pc);
  Registers r = ZeroRegisters();
  replay.Call(0, 0x21, FarAddress{0, 0}, r, false);
  return 0;
}
