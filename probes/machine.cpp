// Machine operations that are the same on every machine: they go through
// CallInterrupt like any probe.
#include "probes/machine.h"

void CallDos(Registers& regs) { CallInterrupt(0x21, regs); }

void CallAxBx(uint8_t number, uint16_t ax, uint16_t bx) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  r.bx = bx;
  CallInterrupt(number, r);
}

void PeekInto(uint32_t from, uint8_t* to, uint16_t count) {
  PeekBytes(static_cast<uint16_t>(from >> 16), static_cast<uint16_t>(from), to, count);
}

FarAddress GetVector(uint8_t number) {
  Registers r = CallWithAx(0x21, static_cast<uint16_t>(0x3500 | number));
  FarAddress a = {r.es, r.bx};
  return a;
}

DosDate SystemDate() {
  Registers r = CallWithAx(0x21, 0x2A00);
  DosDate d = {r.cx, r.DH(), r.DL(), r.AL()};
  return d;
}

DosTime SystemTime() {
  Registers r = CallWithAx(0x21, 0x2C00);
  DosTime t = {r.CH(), r.CL(), r.DH(), r.DL()};
  return t;
}

DosFileStamp StandardInputStamp() {
  Registers r = CallWithAx(0x21, 0x5700);  // handle 0
  DosFileStamp s = {0, 0};
  if (!r.Carry()) {
    s.date = r.dx;
    s.time = r.cx;
  }
  return s;
}
