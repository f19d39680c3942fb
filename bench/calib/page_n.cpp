// Page N, the keyboard's special keys: fifteen rows of lock and shift
// states and the BIOS status bytes in binary.
#include "bench/calib/bits.h"

namespace calib {
namespace {

const char* const kLabelsN[15] = {
    "Num-Lock:", "Caps-Lock:", "Scroll-Lock:", "Insert:",
    "Shift:                   ", "Alternate:               ", "Controll:                ",
    "Controll + Num-Lock:", "Sys-Request:", "Status Funktion 12h:", "Status Funktion 2h:",
    "1. Tastatur-Statusbyte:", "2. Tastatur-Statusbyte:", "3. Tastatur-Statusbyte:", "4. Tastatur-Statusbyte:"};
const char kFlags1[] = "0000h:0417h Byte";
const char kKeyboardBios[] = "Interrupt 16h";
const char* const kSourcesN[15] = {
    kFlags1, kFlags1, kFlags1, kFlags1, kFlags1, kFlags1, kFlags1, "0000h:0471h Byte",
    kKeyboardBios, kKeyboardBios, kKeyboardBios, kFlags1, "0000h:0418h Byte", "0000h:0496h Byte",
    "0000h:0497h Byte"};

struct PageN {
  Cells label[15], source[15];
  Cells sides[3][4];  // Shift, Alt, Ctrl by the sides down: none, left, right, both
  Cells active[2], pressed[2], absent;
  Cells bits[6];  // rows 10 to 15
} n;

void Copy(char* to, const char* from) {
  while ((*to++ = *from++) != 0) {
  }
}

// word put in before character before (from 1), the whole cut to 25.
void Insert(char* label, uint8_t before, const char* word) {
  char tail[26];
  Copy(tail, label + before - 1);
  uint8_t at = static_cast<uint8_t>(before - 1);
  for (const char* s = word; *s && at < 25; ++s) label[at++] = *s;
  for (const char* s = tail; *s && at < 25; ++s) label[at++] = *s;
  label[at] = 0;
}

void Open() {
  MakeNibbles();
  for (uint8_t i = 0; i < 15; ++i) {
    Make(n.label[i], kLabelsN[i], high);
    Make(n.source[i], kSourcesN[i], high);
  }
  for (uint8_t r = 0; r < 3; ++r)
    for (uint8_t v = 0; v < 4; ++v) {
      char l[26];
      Copy(l, kLabelsN[4 + r]);
      if (v & 1) Insert(l, 12, "links");
      if (v & 2) Insert(l, 20, "rechts");
      Make(n.sides[r][v], l, high);
    }
  Make(n.active[0], "nicht aktiv      ", high);
  Make(n.active[1], "aktiv      ", high);
  Make(n.pressed[0], "nicht gedrückt      ", high);
  Make(n.pressed[1], "gedrückt      ", high);
  Make(n.absent, "(nicht vorhanden)", high);
  for (uint8_t i = 0; i < 6; ++i) n.bits[i].len = 8;
  n.bits[0].len = 16;
  Frame("T A S T A T U R  -  S T A T U S", true, 16, "<Escape>");
  Text(56, 25, high, "<Tasten>");
}

inline uint8_t Flags1() { return Peek8(0, 0x0417); }
inline bool Enhanced() { return Peek8(0, 0x0496) & 0x10; }
inline uint16_t ExtState() { return Int<0x16>(0x1200).ax; }

void Cycle() {
  static const uint8_t kLocks[4] = {0x20, 0x40, 0x10, 0x80};  // Num, Caps, Scroll, Insert
  for (uint8_t i = 0; i < 4; ++i)
    Row(static_cast<uint8_t>(i + 1), n.label[i], n.active[(Flags1() & kLocks[i]) != 0], n.source[i]);
  {
    bool left = Flags1() & 0x02;
    bool right = Flags1() & 0x01;
    Row(5, n.sides[0][left | right << 1], n.pressed[left || right], n.source[4]);
  }
  {
    bool alt = Flags1() & 0x08;
    bool sides = Enhanced();
    bool left = sides && (ExtState() & 0x0200);
    bool right = sides && (ExtState() & 0x0800);
    Row(6, n.sides[1][left | right << 1], n.pressed[alt || left || right], n.source[5]);
  }
  {
    bool ctrl = Flags1() & 0x04;
    bool sides = Enhanced();
    bool left = sides && (ExtState() & 0x0100);
    bool right = sides && (ExtState() & 0x0400);
    Row(7, n.sides[2][left | right << 1], n.pressed[ctrl || left || right], n.source[6]);
  }
  Row(8, n.label[7], n.pressed[(Peek8(0, 0x0471) & 0x80) != 0], n.source[7]);
  Row(9, n.label[8], n.pressed[Enhanced() && (ExtState() & 0x8000)], n.source[8]);
  if (Enhanced()) {
    uint16_t state = ExtState();
    Binary(n.bits[0].cell, static_cast<uint8_t>(state >> 8));
    Binary(n.bits[0].cell + 8, static_cast<uint8_t>(state));
    Row(10, n.label[9], n.bits[0], n.source[9]);
  } else {
    Row(10, n.label[9], n.absent, n.source[9]);
  }
  Binary(n.bits[1].cell, static_cast<uint8_t>(Int<0x16>(0x0200).ax));
  Row(11, n.label[10], n.bits[1], n.source[10]);
  Binary(n.bits[2].cell, Flags1());
  Row(12, n.label[11], n.bits[2], n.source[11]);
  Binary(n.bits[3].cell, Peek8(0, 0x0418));
  Row(13, n.label[12], n.bits[3], n.source[12]);
  Binary(n.bits[4].cell, Peek8(0, 0x0496));
  Row(14, n.label[13], n.bits[4], n.source[13]);
  Binary(n.bits[5].cell, Peek8(0, 0x0497));
  Row(15, n.label[14], n.bits[5], n.source[14]);
}

}  // namespace

extern const Page kPageN = {'N', Open, Cycle, 0};

}  // namespace calib
