// Page G, the printer status: four rows of BIOS status and port register
// bits, the two bit panels and their legends.
#include "bench/calib/bits.h"

namespace calib {
namespace {

const char* const kPrinterStatus[8] = {
    "Timeout-Fehler", "(reserviert)", "(reserviert)", "Ausgabe-Fehler   *",
    "Online / Selected", "Kein Papier", "Empfangsbestätigung *", "Nicht beschäftigt",
};
const char* const kPrinterPort[8] = {
    "(reserviert)", "(reserviert)", "(reserviert)", "Ausgabe-Fehler   *",
    "Online / Selected", "Kein Papier", "Empfangsbestätigung *", "Nicht beschäftigt",
};
const char* const kHeads[3] = {"   Interrupt 17h", "       Port-Register", "Schnittstelle"};
const char* const kSources[4] = {"    LPT1", "    LPT2", "    LPT3", "    LPT4"};

struct PageG {
  Cells label[4], result[4], source[4];  // the digits at 5 and 9
  Cells legend[2];
  Cells ebda[2];  // LPT4's row where its word names the EBDA
  Panel left, right;
} g;

void MakePanels() {
  MakePanel(g.left, 10, kPrinterStatus, bitCursor);
  MakePanel(g.right, 44, kPrinterPort, bitCursor);
}

void Open() {
  MakeNibbles();
  for (uint8_t i = 0; i < 4; ++i) {
    Make(g.label[i], "     00000000", high);
    Make(g.result[i], "         00000000", high);
    Make(g.source[i], kSources[i], high);
  }
  Make(g.ebda[0], "     kein Port", high);
  Make(g.ebda[1], "         (EBDA)  ", high);
  Make(g.legend[0], "* wenn 1", high);
  Make(g.legend[1], "* wenn 0", high);
  bitCursor = 1;
  MakePanels();
  Frame("S T A T U S  -  P A R A L L E L", true, 16, "<Escape>", kHeads);
  Text(56, 25, high, "<Cursor>");
}

inline uint8_t In(uint16_t port) {
  uint8_t v;
  asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(port));
  return v;
}

void Cycle() {
  for (uint8_t i = 0; i < 4; ++i) {
    if (i == 3 && Ebda()) {
      Row(5, g.ebda[0], g.ebda[1], g.source[3]);
      continue;
    }
    uint8_t status = static_cast<uint8_t>(Int<0x17>(0x0200, 0, i).ax >> 8);
    Binary(g.label[i].cell + 5, status == 0x02 ? 0 : status);
    uint16_t table = static_cast<uint16_t>(0x0408 + 2 * i);
    // A port the BIOS has not registered is not read; its address is
    // read again for the port access.
    Binary(g.result[i].cell + 9, Peek16(0, table) ? In(static_cast<uint16_t>(Peek16(0, table) + 1)) : 0);
    Row(static_cast<uint8_t>(i + 2), g.label[i], g.result[i], g.source[i]);
  }
  DrawPanel(g.left);
  DrawPanel(g.right);
  Put(At(34, 23), g.legend[0]);
  Put(At(68, 23), g.legend[1]);
}

void Key(uint16_t key) {
  if (MoveBitCursor(key)) MakePanels();
}

}  // namespace

extern const Page kPageG = {'G', Open, Cycle, Key};

}  // namespace calib
