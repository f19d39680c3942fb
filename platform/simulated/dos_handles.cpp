// DOS function 40h on the standard handles: the console devices CON, AUX
// and PRN that DOS opens for every program. Standard output and standard
// error go to the PC's writer (the front-end's, or the PC's own buffers),
// as if redirected: only DOS's own "^C" goes to the screen (WriteConsole).
#include <algorithm>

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

// Into the file standard output is redirected to: at its position, as far
// as its room goes.
static uint16_t WriteOutputFile(Pc& pc, const std::vector<uint8_t>& data) {
  Pc::OutputFile& f = pc.outputFile;
  uint32_t n = static_cast<uint32_t>(data.size());
  if (f.at >= f.room) n = 0;
  else if (n > f.room - f.at) n = f.room - f.at;
  if (f.bytes.size() < f.at + n) f.bytes.resize(f.at + n, '\0');
  std::copy(data.begin(), data.begin() + n, f.bytes.begin() + f.at);
  f.at += n;
  return static_cast<uint16_t>(n);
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
    if (r.bx == 1 && pc.outputFile.redirected) {
      r.ax = WriteOutputFile(pc, data);
      return;
    }
    int taken = WriteStandardHandle(pc, r.bx, data.data(), r.cx);
    if (taken < 0) return Fail(r, kAccessDenied);
    r.ax = static_cast<uint16_t>(taken);
  });
  // Only a file moves: the devices are at 0 for ever.
  pc.SetDosFunction(0x42, [&pc](Registers& r) {
    if (r.bx > 4) return Fail(r, kInvalidHandle);
    if (r.AL() > 2) return Fail(r, 1);
    int64_t at = static_cast<int32_t>(static_cast<uint32_t>(r.cx) << 16 | r.dx);
    Pc::OutputFile& f = pc.outputFile;
    bool file = r.bx == 1 && f.redirected;
    if (file) {
      at += r.AL() == 1 ? f.at : r.AL() == 2 ? f.bytes.size() : 0;
      if (at < 0) return Fail(r, 0x19);  // a seek before the start
      f.at = static_cast<uint32_t>(at);
    } else {
      at = 0;
    }
    r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag);
    r.dx = static_cast<uint16_t>(at >> 16);
    r.ax = static_cast<uint16_t>(at);
  });
}

// 4400h: the standard handles' devices (CON, AUX, PRN), or the file
// standard output is redirected to (on drive C:).
void HandleInformation(Pc& pc, Registers& r) {
  static const uint16_t kDevices[5] = {0x80D3, 0x80D3, 0x80D3, 0x80C0, 0xA8C0};
  if (r.bx > 4) return Fail(r, kInvalidHandle);
  r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag);
  r.dx = r.bx == 1 && pc.outputFile.redirected ? 0x0002 : kDevices[r.bx];
  r.ax = r.dx;
}

}  // namespace sim
