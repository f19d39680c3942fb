// Page H, the serial status: four rows of line status and modem status
// bits and the two bit panels.
#include "bench/calib/bits.h"

namespace calib {
namespace {

const char* const kLineStatus[8] = {
    "Daten vorhanden", "Datenüberlauf", "Paritäts-Fehler", "Protokoll-Fehler",
    "Unterbrechung", "Halteregister frei", "Schieberegister frei", "Timeout-Fehler",
};
const char* const kModemStatus[8] = {
    "Sendebereit (delta)", "Modem bereit (delta)", "Ring-Indikator (delta)", "Datenträger-Signal (delta)",
    "Sendebereit", "Modem bereit", "Ring-Indikator", "Datenträger-Signal",
};
const char* const kHeads[3] = {" Übertragungs-Status", "       Modem-Status", "Schnittstelle"};
const char* const kSources[4] = {"    COM1", "    COM2", "    COM3", "    COM4"};

struct PageH {
  Cells label[4], result[4], source[4];  // the digits at 5 and 9
  Panel left, right;
} h;

void MakePanels() {
  MakePanel(h.left, 10, kLineStatus, bitCursor);
  MakePanel(h.right, 44, kModemStatus, bitCursor);
}

void Open() {
  MakeNibbles();
  for (uint8_t i = 0; i < 4; ++i) {
    Make(h.label[i], "     00000000", high);
    Make(h.result[i], "         00000000", high);
    Make(h.source[i], kSources[i], high);
  }
  bitCursor = 1;
  MakePanels();
  Frame("S T A T U S  -  S E R I E L L", true, 16, "<Escape>", kHeads);
  Text(56, 25, high, "<Cursor>");
}

// Interrupt 14h status; 0000h when the BIOS left AX as it was.
inline uint16_t Status(uint8_t i) {
  uint16_t ax = Int<0x14>(0x0300, 0, i).ax;
  return ax == 0x0300 ? 0 : ax;
}

void Cycle() {
  for (uint8_t i = 0; i < 4; ++i) {
    // Line status and modem status each from a call of their own.
    Binary(h.label[i].cell + 5, static_cast<uint8_t>(Status(i) >> 8));
    Binary(h.result[i].cell + 9, static_cast<uint8_t>(Status(i)));
    Row(static_cast<uint8_t>(i + 2), h.label[i], h.result[i], h.source[i]);
  }
  DrawPanel(h.left);
  DrawPanel(h.right);
}

void Key(uint16_t key) {
  if (MoveBitCursor(key)) MakePanels();
}

}  // namespace

extern const Page kPageH = {'H', Open, Cycle, Key};

}  // namespace calib
