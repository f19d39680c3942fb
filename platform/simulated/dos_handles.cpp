// DOS function 40h on the standard handles: the console devices CON, AUX
// and PRN that DOS opens for every program. Standard output and standard
// error go to the PC's writer (the front-end's, or the PC's own buffers),
// as if redirected: only DOS's own "^C" goes to the screen (WriteConsole).
#include "platform/simulated/pc.h"

namespace sim {
namespace {

const uint16_t kAccessDenied = 5, kInvalidHandle = 6;

void Fail(Registers& r, uint16_t error) {
  r.ax = error;
  r.flags |= Registers::kCarryFlag;
}

}  // namespace

int WriteStandardHandle(Pc& pc, uint16_t handle, const uint8_t* data, uint16_t count) {
  if (pc.handleWriter) return pc.handleWriter(handle, data, count);
  (handle == 1 ? pc.standardOutput : pc.standardError).append(data, data + count);
  return count;
}

void WriteConsole(Pc& pc, uint16_t handle, const uint8_t* data, uint16_t count) {
  if (!pc.handleWriter) (handle == 1 ? pc.standardOutput : pc.standardError).append(data, data + count);
  FarAddress video = pc.Vector(0x10);
  for (uint16_t i = 0; i < count; ++i) {
    Registers r = ZeroRegisters();
    r.ax = static_cast<uint16_t>(0x0E00 | data[i]);
    pc.FarCall(video, r);
  }
}

void InstallDosHandles(Pc& pc) {
  pc.SetDosFunction(0x40, [&pc](Registers& r) {
    if (r.bx > 4) return Fail(r, kInvalidHandle);
    r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag);
    if (r.bx != 1 && r.bx != 2) {
      r.ax = r.cx;  // the input handle, AUX and PRN take everything
      return;
    }
    std::vector<uint8_t> data(r.cx);
    for (uint16_t i = 0; i < r.cx; ++i) data[i] = pc.Read8(Pc::Linear(r.ds, static_cast<uint16_t>(r.dx + i)));
    int taken = WriteStandardHandle(pc, r.bx, data.data(), r.cx);
    if (taken < 0) return Fail(r, kAccessDenied);
    r.ax = static_cast<uint16_t>(taken);
  });
}

}  // namespace sim
