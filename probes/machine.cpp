// Machine operations that are the same on every machine: they go through
// CallInterrupt like any probe.
#include "probes/machine.h"

void CallDos(Registers& regs) { CallInterrupt(0x21, regs); }

Registers CallWithAx(uint8_t number, uint16_t ax) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  CallInterrupt(number, r);
  return r;
}

FarAddress GetVector(uint8_t number) {
  Registers r = ZeroRegisters();
  r.ax = static_cast<uint16_t>(0x3500 | number);
  CallDos(r);
  FarAddress a = {r.es, r.bx};
  return a;
}

DosDate SystemDate() {
  Registers r = ZeroRegisters();
  r.SetAH(0x2A);
  CallDos(r);
  DosDate d = {r.cx, r.DH(), r.DL(), r.AL()};
  return d;
}

DosTime SystemTime() {
  Registers r = ZeroRegisters();
  r.SetAH(0x2C);
  CallDos(r);
  DosTime t = {r.CH(), r.CL(), r.DH(), r.DL()};
  return t;
}

DosFileStamp StandardInputStamp() {
  Registers r = ZeroRegisters();
  r.ax = 0x5700;
  r.bx = 0;
  CallDos(r);
  DosFileStamp s = {0, 0};
  if (!r.Carry()) {
    s.date = r.dx;
    s.time = r.cx;
  }
  return s;
}
