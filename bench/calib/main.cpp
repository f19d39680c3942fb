// CALIB.EXE: the least machine work of a page cycle, the yard stick of
// bench/dos_cycles.sh. For each page it models it makes the same interrupt
// calls with the same registers and the same peeks as VELKOR.EXE's cycle,
// formats the same values and writes the same cells into video memory, then
// polls the keyboard once, and nothing else: texts that never change are
// turned into cells once, when a page opens. It draws the same screens as
// VELKOR.EXE (the bench compares them cell by cell), with no menu of its
// own: a letter opens its page, a page it does not model only polls, Escape
// leaves a page and then the program.
#include "bench/calib/calib.h"

namespace calib {

extern const Page kPageA, kPageC, kPageD, kPageE, kPageF, kPageG, kPageH, kPageI, kPageJ, kPageK, kPageL, kPageM,
    kPageN, kPageQ, kPageR, kPageS, kPageT, kPageU, kPageV;

namespace {

const Page* const kPages[] = {&kPageA, &kPageC, &kPageD, &kPageE, &kPageF, &kPageG, &kPageH,
                              &kPageI, &kPageJ, &kPageK, &kPageL, &kPageM, &kPageN, &kPageQ, &kPageR, &kPageS, &kPageT, &kPageU, &kPageV};

const Page* Find(uint16_t key) {
  for (const Page* p : kPages)
    if (p->letter == key) return p;
  return 0;
}

}  // namespace
}  // namespace calib

using namespace calib;

extern "C" void ProgramMain(const uint8_t*, uint8_t) {
  uint8_t column = Peek8(0, 0x0450), row = Peek8(0, 0x0451);
  uint8_t start = Peek8(kScreen, static_cast<uint16_t>((row * 80 + column) * 2 + 1)) & 0x7F;
  high = start | 0x08;
  low = start & 0x77;
  Answer v = Int<0x21>(0x3000);
  dosVersion = static_cast<uint16_t>((v.ax & 0xFF) * 100 + (v.ax >> 8));
  TitleBar();
  Clear(4, high);
  for (;;) {
    uint16_t key = Poll();
    if (key == 0x1B) break;
    if (const Page* p = Find(key)) {
      p->open();
      for (;;) {
        p->cycle();
        uint16_t pressed = Poll();
        if (pressed == 0x1B) break;
        if (p->key) p->key(pressed);
      }
      Clear(4, high);
    } else if (key >= 'B' && key <= 'Z') {
      // A page it does not model: only the polls, until Escape.
      while (Poll() != 0x1B) {
      }
    }
  }
  DosExit(0);
}
