// Page E, the port addresses: ten rows, the addresses in the chosen base.
#include "bench/calib/calib.h"

namespace calib {
namespace {

struct PageE {
  Cells label[10], source[10];
  Cells address, ebda;
} e;

const char* const kLabelsE[10] = {
    "Schnittstellen seriell:", "Schnittstellen parallel:", "Portadresse Seriell 1:",  "Portadresse Seriell 2:",
    "Portadresse Seriell 3:",  "Portadresse Seriell 4:",   "Portadresse Parallel 1:", "Portadresse Parallel 2:",
    "Portadresse Parallel 3:", "Portadresse Parallel 4:"};
const char* const kSourcesE[10] = {"Interrupt 11h",    "Interrupt 11h",    "0000h:0400h Word", "0000h:0402h Word",
                                   "0000h:0404h Word", "0000h:0406h Word", "0000h:0408h Word", "0000h:040Ah Word",
                                   "0000h:040Ch Word", "0000h:040Eh Word"};
const uint8_t kRowsE[10] = {2, 3, 5, 6, 7, 8, 10, 11, 12, 13};

void Open() {
  for (uint8_t i = 0; i < 10; ++i) {
    Make(e.label[i], kLabelsE[i], high);
    Make(e.source[i], kSourcesE[i], high);
  }
  Make(e.address, "                 ", high);
  Make(e.ebda, "kein Port (EBDA) ", high);
  Frame("S C H N I T T S T E L L E N  -  P O R T A D R E S S E N", true, 8,
        " <B>inär     <O>ktal     <D>ezimal     <H>exadezimal     <Escape>");
}

// A word in the base, its letter and blanks to 17 characters, as cells.
const Cells& Address(uint16_t v) {
  uint16_t* c = e.address.cell;
  uint8_t n;
  switch (base) {
    case 'b': n = 16; for (uint8_t i = n; i > 0; --i, v >>= 1) c[i - 1] = static_cast<uint16_t>(('0' + (v & 1)) | high << 8); break;
    case 'o': n = 6; for (uint8_t i = n; i > 0; --i, v >>= 3) c[i - 1] = static_cast<uint16_t>(('0' + (v & 7)) | high << 8); break;
    case 'h': n = 4; for (uint8_t i = n; i > 0; --i, v >>= 4) c[i - 1] = static_cast<uint16_t>("0123456789ABCDEF"[v & 15] | high << 8); break;
    default: n = 6; for (uint8_t i = n; i > 0; --i, v /= 10) c[i - 1] = static_cast<uint16_t>(('0' + v % 10) | high << 8); break;
  }
  c[n] = static_cast<uint16_t>(base | high << 8);
  for (uint8_t i = static_cast<uint8_t>(n + 1); i < 17; ++i) c[i] = static_cast<uint16_t>(' ' | high << 8);
  e.address.len = 17;
  return e.address;
}

void Cycle() {
  uint16_t serial = Int<0x11>(0).ax;
  uint16_t i = 0;
  Row(kRowsE[i], e.label[i], Number(static_cast<uint8_t>((serial >> 9) & 7)), e.source[i]);
  ++i;
  Row(kRowsE[i], e.label[i], Number(static_cast<uint8_t>(Int<0x11>(0).ax >> 14)), e.source[i]);
  for (i = 2; i < 9; ++i)
    Row(kRowsE[i], e.label[i], Address(Peek16(0, static_cast<uint16_t>(0x0400 + 2 * (i - 2)))), e.source[i]);
  Row(kRowsE[9], e.label[9], Ebda() ? e.ebda : Address(Peek16(0, 0x040E)), e.source[9]);
}

void Key(uint16_t key) {
  if (key == 'B' || key == 'O' || key == 'D' || key == 'H') base = static_cast<uint8_t>(key + 0x20);
}

}  // namespace

extern const Page kPageE = {'E', Open, Cycle, Key};

}  // namespace calib
