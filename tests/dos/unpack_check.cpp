// UNPCHECK.EXE: runs the unpacker of a packed program and compares what it
// unpacked with the flat image. PACKED.EXE gets its layout record changed
// (the unpacker reads the entry from it, and those bytes stay in place):
// entry 0, and at offset 0 a far jump back here, where the registers the
// program would get are kept and the child ends. Its memory, free then but
// as the unpacker left it, is compared with IMAGE.BIN; KEY=VALUE lines in
// RESULT.TXT.
#include "platform/dos/dos.h"
#include "platform/dos/layout.h"
#include "tests/dos/key_value_lines.h"

extern "C" void ChildBack();

// Reached from the unpacker's far jump, in the child: nothing of ours is set.
asm(R"(
        .globl  ChildBack
ChildBack:
        movw    %es, %cs:child_es
        movw    %ds, %cs:child_ds
        movw    %ss, %cs:child_ss
        movw    %sp, %cs:child_sp
        pushfw
        popw    %cs:child_flags
        xorw    %ax, %ax
        movw    %ax, %ds
        movw    0x46C, %ax
        movw    %ax, %cs:child_ticks
        movw    $0x4C55, %ax
        int     $0x21
child_es:       .word 0
child_ds:       .word 0
child_ss:       .word 0
child_sp:       .word 0
child_flags:    .word 0
child_ticks:    .word 0
)");

namespace {

uint16_t out = 0;
uint8_t chunk[1024], loaded[1024];

Registers Dos(uint16_t ax) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  r.ds = r.es = DataSegment();
  return r;
}

void Write(const char* s) { kv::Write(out, s); }
void Number(const char* key, uint32_t v) { kv::Number(out, key, v); }

uint16_t Open(const char* name, uint16_t mode) {
  Registers r = Dos(mode);
  r.dx = Offset(name);
  CallAnyInterrupt(0x21, r);
  return r.Carry() ? 0 : r.ax;
}

uint16_t Transfer(uint16_t function, uint16_t handle, uint8_t* at, uint16_t count) {
  Registers r = Dos(function);
  r.bx = handle;
  r.cx = count;
  r.dx = Offset(at);
  CallAnyInterrupt(0x21, r);
  return r.Carry() ? 0 : r.ax;
}

void Close(uint16_t handle) {
  Registers r = Dos(0x3E00);
  r.bx = handle;
  CallAnyInterrupt(0x21, r);
}

uint16_t Word(const uint8_t* b, unsigned at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

uint16_t ChildWord(unsigned which) {
  uint16_t v = 0;
  switch (which) {
    case 0: asm volatile("movw %%cs:child_es, %0" : "=r"(v)); break;
    case 1: asm volatile("movw %%cs:child_ds, %0" : "=r"(v)); break;
    case 2: asm volatile("movw %%cs:child_ss, %0" : "=r"(v)); break;
    case 3: asm volatile("movw %%cs:child_sp, %0" : "=r"(v)); break;
    case 4: asm volatile("movw %%cs:child_flags, %0" : "=r"(v)); break;
    default: asm volatile("movw %%cs:child_ticks, %0" : "=r"(v)); break;
  }
  return v;
}

struct __attribute__((packed)) ExecBlock {
  uint16_t environment;
  uint16_t tailOffset, tailSegment;
  uint16_t fcb1Offset, fcb1Segment, fcb2Offset, fcb2Segment;
};

uint8_t header[32 + LAYOUT_SIZE];
uint8_t tail[2] = {0, 0x0D};

}  // namespace

extern "C" void ProgramMain(const uint8_t*, uint8_t) {
  Registers r = Dos(0x3C00);
  r.dx = Offset("RESULT.TXT");
  CallAnyInterrupt(0x21, r);
  if (r.Carry()) DosExit(1);
  out = r.ax;

  uint16_t exe = Open("PACKED.EXE", 0x3D02);
  if (!exe || Transfer(0x3F00, exe, header, sizeof header) != sizeof header || Word(header, 8) != 2) {
    Write("ERROR=PACKED.EXE\r\n");
    DosExit(1);
  }
  uint16_t back = Offset(ChildBack), code = CodeSegment();
  const uint8_t jump[5] = {0xEA, static_cast<uint8_t>(back), static_cast<uint8_t>(back >> 8),
                           static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
  for (unsigned k = 0; k < 5; ++k) header[32 + k] = jump[k];
  header[32 + LAYOUT_ENTRY] = header[32 + LAYOUT_ENTRY + 1] = 0;
  r = Dos(0x4200);
  r.bx = exe;
  CallAnyInterrupt(0x21, r);
  Transfer(0x4000, exe, header, sizeof header);
  Close(exe);

  // Right after a tick, so that TICKS (for bench/dos_unpack.sh) is the
  // load and the unpacking, to within one tick less.
  uint16_t before = PeekWord(0x40, 0x6C);
  while (PeekWord(0x40, 0x6C) == before) {
  }
  before = PeekWord(0x40, 0x6C);
  ExecBlock block = {0, Offset(tail), DataSegment(), 0x5C, PspSegment(), 0x6C, PspSegment()};
  r = Dos(0x4B00);
  r.dx = Offset("PACKED.EXE");
  r.bx = Offset(&block);
  CallAnyInterrupt(0x21, r);
  Number("EXEC", r.Carry() ? r.ax : 0);
  r = Dos(0x4D00);
  CallAnyInterrupt(0x21, r);
  Number("EXIT", r.ax);

  uint16_t psp = ChildWord(0), load = static_cast<uint16_t>(psp + 0x10);
  Number("ES", psp);
  Number("DS", ChildWord(1));
  Number("SS", static_cast<uint16_t>(ChildWord(2) - load));  // as the header has it
  Number("SP", ChildWord(3));
  Number("FLAGS", ChildWord(4));
  Number("TICKS", static_cast<uint16_t>(ChildWord(5) - before));

  // The child's memory from its load segment on, but the bytes changed above.
  uint16_t image = Open("IMAGE.BIN", 0x3D00);
  if (!image) {
    Write("ERROR=IMAGE.BIN\r\n");
    DosExit(1);
  }
  uint32_t at = 0, differing = 0, first = 0;
  for (;;) {
    uint16_t n = Transfer(0x3F00, image, chunk, sizeof chunk);
    if (n == 0) break;
    PeekBytes(static_cast<uint16_t>(load + (at >> 4)), static_cast<uint16_t>(at & 15), loaded, n);
    for (uint16_t k = 0; k < n; ++k) {
      uint32_t p = at + k;
      if (p < 5 || p == LAYOUT_ENTRY || p == LAYOUT_ENTRY + 1) continue;
      if (loaded[k] != chunk[k] && differing++ == 0) first = p;
    }
    at += n;
  }
  Close(image);
  Number("COMPARED", at);
  Number("DIFFERING", differing);
  Number("FIRST", first);
  Close(out);
  DosExit(0);
}
