#include "frame/menu.h"

#include "frame/page_table.h"
#include "frame/state.h"
#include "screen/page_frame.h"
#include "screen/screen.h"
#include "screen/text_basics.h"

namespace {

const uint8_t kEscape = 0x1B;

struct MenuLine {
  uint8_t column, row;
  const char* text;
};
const MenuLine kMenuLines[] = {
    {5, 3, "< A > - Hardware: Konfiguration"},
    {5, 4, "< B > - Hardware: CMOS (nur AT's)"},
    {42, 3, "< C > - Hardware: Disketten-Laufwerke"},
    {42, 4, "< D > - Hardware: Video, Grafikkarte"},
    {5, 6, "< E > - Schnittstellen: Ports"},
    {5, 7, "< F > - Schnittstellen: Timeout"},
    {42, 6, "< G > - Schnittstellen: LPT-Status"},
    {42, 7, "< H > - Schnittstellen: COM-Status"},
    {5, 9, "< I > - Speicher: Belegung"},
    {5, 10, "< J > - Speicher: Dump"},
    {42, 9, "< K > - Betriebssystem: allg."},
    {42, 10, "< L > - Betriebssystem: Programme"},
    {42, 11, "< M > - Betriebssystem: Länderdaten"},
    {5, 13, "< N > - Tastatur: Sondertasten"},
    {5, 14, "< O > - Tastatur: Scancode, Puffer"},
    {42, 13, "< P > - Interrupts: Direkter Aufruf"},
    {42, 14, "< Q > - Maus"},
    {5, 18, "<Space> - Infos zu VELKOR"},
    {42, 18, "<Escape> - VELKOR beenden"},
};
// The extended pages in the free rows (/X only): S under J, and two rows
// of their own above the last one, R and T left, U and V right. A line
// shows only where its page is in the table.
const MenuLine kExtendedLines[] = {
    {5, 11, "< S > - Speicher: Blöcke"},
    {5, 16, "< R > - Hardware: Prozessor"},
    {5, 17, "< T > - Hardware: Laufwerke"},
    {42, 16, "< U > - Betriebssystem: Treiber"},
    {42, 17, "< V > - Hardware: VESA-BIOS"},
};

void DrawMenuLine(const MenuLine& line) {
  MoveCursor(line.column, line.row);
  WriteText(line.text);
  EndLine();
}

void DrawMenu() {
  ClearWindow();
  UseHighIntensity();
  BitCursor = 1;
  ListFirst = ListLength = 0;
  for (const MenuLine& line : kMenuLines) DrawMenuLine(line);
  if (ExtendedMode)
    for (const MenuLine& line : kExtendedLines)
      if (FindPage(static_cast<uint8_t>(line.text[2]))) DrawMenuLine(line);
  FlushKeys();
}

// The clock loop: runs without pause until a key that opens something.
uint8_t WaitForMenuKey() {
  for (;;) {
    MoveCursor(5, 1);
    WriteText(DateText());
    MoveCursor(60, 1);
    WriteText(TimeText());
    WriteText(" Uhr");
    if (!KeyWaiting()) continue;
    uint8_t ch = GetKey();
    if (ch == 0) {
      FlushKeys();  // drops the scan code and everything typed behind it
      continue;
    }
    uint8_t key = UpcaseChar(ch);
    if (key == kEscape || FindPage(key)) return key;
  }
}

// One page, cycle after cycle, until its step returns false.
void RunPage(const PageEntry& page, uint8_t key) {
  if (page.Opening()) page.Opening()();
  bool firstCycle = true;
  bool more = true;
  while (more) {
    if (key == 'B' && !IsAtClass) break;
    page.routine();
    if (key != ' ' && firstCycle) {
      DrawPageFrame(true);
      DrawKeyHelp();
      firstCycle = false;
    }
    if (page.Live()) {
      RedrawResultTable();
      more = page.Live()();
    } else {
      more = PageCycleStep();
    }
  }
  if (page.Closing()) page.Closing()();
}

}  // namespace

void FlushKeys() {
  while (KeyWaiting()) GetKey();
}

void MainMenu() {
  SetWindow(1, 4, 80, 25);
  HideCursor();
  for (;;) {
    DrawMenu();
    uint8_t key = WaitForMenuKey();
    PCode = key;
    ClearWindow();
    if (key == kEscape) return;
    const PageEntry& page = *FindPage(key);
    if (page.IsTool()) {
      SetPageTitle(page.Title());
      DrawPageFrame(false);
      DrawKeyHelp();
      page.routine();
    } else {
      RunPage(page, key);
    }
  }
}

bool PageCycleStep() {
  if (PCode != ' ' && PCode != 'P' && PCode != 'J') RedrawResultTable();
  if (PCode == 'B') WaitMs(500);
  uint16_t key = 0;
  if (KeyWaiting()) {
    uint8_t ch = GetKey();
    key = ch == 0 ? static_cast<uint16_t>(0x100 + GetKey()) : UpcaseChar(ch);
  }
  if (ListLength) {
    // A list moves by an entry, a view or to an end, never past its last view.
    uint16_t last = ListLength > kListView ? static_cast<uint16_t>(ListLength - kListView) : 0;
    int32_t first = ListFirst;
    switch (key) {
      case 0x148: --first; break;
      case 0x150: ++first; break;
      case 0x149: first -= kListView; break;
      case 0x151: first += kListView; break;
      case 0x147: first = 0; break;
      case 0x14F: first = last; break;
      default: break;
    }
    ListFirst = static_cast<uint16_t>(first < 0 ? 0 : first > last ? last : first);
    key = key >= 0x147 && key <= 0x151 ? 0 : key;
  }
  switch (key) {
    case 0x14B:
    case 0x150:
      if (BitCursor < 8) ++BitCursor;
      break;
    case 0x14D:
    case 0x148:
      if (BitCursor > 1) --BitCursor;
      break;
    case 0x147:
    case 0x151: BitCursor = 8; break;
    case 0x14F:
    case 0x149: BitCursor = 1; break;
    case 'B': DisplayBase = 'b'; break;
    case 'O': DisplayBase = 'o'; break;
    case 'D': DisplayBase = 'd'; break;
    case 'H': DisplayBase = 'h'; break;
    default: break;
  }
  return key != kEscape;
}
