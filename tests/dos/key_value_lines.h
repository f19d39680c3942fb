// KEY=VALUE lines that the project's small DOS test programs write through
// DOS for the host tests to read (VBEDUMP.EXE, UNPCHECK.EXE, MACHTEST.EXE).
#pragma once
#include "platform/dos/dos.h"

namespace kv {

inline void Write(uint16_t handle, const char* s) {
  uint16_t n = 0;
  while (s[n]) ++n;
  Registers r = ZeroRegisters();
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = n;
  r.ds = DataSegment();
  r.dx = Offset(s);
  CallAnyInterrupt(0x21, r);
}

inline void Line(uint16_t handle, const char* key, const char* value) {
  Write(handle, key);
  Write(handle, "=");
  Write(handle, value);
  Write(handle, "\r\n");
}

inline void Number(uint16_t handle, const char* key, uint32_t v) {
  char digits[10], t[12];
  int n = 0, k = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) t[k++] = digits[--n];
  t[k] = 0;
  Line(handle, key, t);
}

}  // namespace kv
