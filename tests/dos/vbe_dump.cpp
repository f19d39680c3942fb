// VBEDUMP.EXE: what interrupt 10h function 4F00h (asked for VBE 2.0) and
// 4F03h answer on this DOS, as KEY=VALUE lines in VBEDUMP.TXT, read here
// byte by byte without the program's probes, for page V to be held against.
#include "platform/dos/dos.h"
#include "tests/dos/key_value_lines.h"

namespace {

uint16_t out = 0;
uint8_t block[512];

void Number(const char* key, uint32_t v) { kv::Number(out, key, v); }

uint16_t Word(unsigned at) { return static_cast<uint16_t>(block[at] | block[at + 1] << 8); }

// A far string of the block, up to 100 characters, wherever it is (a VBE
// 2.0 BIOS may keep it in the block itself).
void String(const char* key, unsigned at) {
  uint16_t offset = Word(at), segment = Word(at + 2);
  char t[101];
  int n = 0;
  while (n < 100) {
    uint8_t c = PeekByte(segment, static_cast<uint16_t>(offset + n));
    if (c == 0) break;
    t[n++] = static_cast<char>(c);
  }
  t[n] = 0;
  kv::Line(out, key, t);
}

}  // namespace

extern "C" void ProgramMain(const uint8_t*, uint8_t) {
  Registers r = ZeroRegisters();
  r.ax = 0x3C00;
  r.ds = DataSegment();
  r.dx = Offset("VBEDUMP.TXT");
  CallInterrupt(0x21, r);
  if (r.Carry()) DosExit(1);
  out = r.ax;
  block[0] = 'V';
  block[1] = 'B';
  block[2] = 'E';
  block[3] = '2';
  r = ZeroRegisters();
  r.ax = 0x4F00;
  r.es = DataSegment();
  r.di = Offset(block);
  CallInterrupt(0x10, r);
  Number("AX", r.ax);
  bool vesa = block[0] == 'V' && block[1] == 'E' && block[2] == 'S' && block[3] == 'A';
  Number("VESA", vesa);
  if (r.ax == 0x004F && vesa) {
    Number("VERSION", Word(4));
    Number("CAPABILITIES", Word(10));
    Number("MEMORY", Word(0x12) * 64u);
    uint16_t mo = Word(0x0E), ms = Word(0x10), modes = 0;
    while (modes < 1000 && PeekWord(ms, static_cast<uint16_t>(mo + 2 * modes)) != 0xFFFF) ++modes;
    Number("MODES", modes);
    String("OEM", 0x06);
    if (Word(4) >= 0x0200) {
      Number("OEMREV", Word(0x14));
      String("VENDOR", 0x16);
      String("PRODUCT", 0x1A);
      String("REVISION", 0x1E);
    }
    r = ZeroRegisters();
    r.ax = 0x4F03;
    CallInterrupt(0x10, r);
    Number("MODE", r.bx);
  }
  r = ZeroRegisters();
  r.ax = 0x3E00;
  r.bx = out;
  CallInterrupt(0x21, r);
  DosExit(0);
}
