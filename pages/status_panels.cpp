#include "pages/status_panels.h"

#include "frame/state.h"
#include "probes/machine.h"
#include "screen/screen.h"

BitLabelSet LineStatusLabels;
BitLabelSet ModemStatusLabels;
BitLabelSet PrinterStatusLabels;
BitLabelSet PrinterPortLabels;

namespace {

const uint8_t kMarker = 31;  // the downward triangle
const uint8_t kBar = 179, kCorner = 192, kLine = 196;
const uint8_t kPanelRow = 11, kMarkerRow = 6, kLeftPanel = 10, kRightPanel = 44;

// Bits 0 to 7 of each set.
const char* const kLineStatus[8] = {
    "Daten vorhanden", "Datenüberlauf", "Paritäts-Fehler", "Protokoll-Fehler",
    "Unterbrechung", "Halteregister frei", "Schieberegister frei", "Timeout-Fehler",
};
const char* const kModemStatus[8] = {
    "Sendebereit (delta)", "Modem bereit (delta)", "Ring-Indikator (delta)", "Datenträger-Signal (delta)",
    "Sendebereit", "Modem bereit", "Ring-Indikator", "Datenträger-Signal",
};
const char* const kPrinterStatus[8] = {
    "Timeout-Fehler", "(reserviert)", "(reserviert)", "Ausgabe-Fehler   *",
    "Online / Selected", "Kein Papier", "Empfangsbestätigung *", "Nicht beschäftigt",
};
const char* const kPrinterPort[8] = {
    "(reserviert)", "(reserviert)", "(reserviert)", "Ausgabe-Fehler   *",
    "Online / Selected", "Kein Papier", "Empfangsbestätigung *", "Nicht beschäftigt",
};

void Fill(BitLabelSet& set, const char* const (&texts)[8]) {
  set[0].Clear();
  for (uint8_t q = 1; q <= 8; ++q) set[q] = texts[q - 1];
}

void DrawPanels(const BitLabelSet& left, const BitLabelSet& right, bool legends) {
  DrawBitPanel(kLeftPanel, kPanelRow, kMarkerRow, HighAttribute, LowAttribute, BitCursor, left);
  DrawBitPanel(kRightPanel, kPanelRow, kMarkerRow, HighAttribute, LowAttribute, BitCursor, right, legends);
}

}  // namespace

namespace {

// A panel as it was drawn last, kept as images of its texts in the order
// they are written: a panel that looks as before (the same place, colours,
// labels, bit cursor and screen) is one block move a text.
const uint8_t kPanelTexts = 14;  // the marker row and its marker, the bar line, 8 rows, the marked label, 2 legends
struct PanelLook {
  uint32_t layout;
  const BitLabelSet* labels;
  uint8_t x, y, m, normal, cursor, k;
  bool legends;
};
bool operator==(const PanelLook& a, const PanelLook& b) {
  return a.layout == b.layout && a.labels == b.labels && a.x == b.x && a.y == b.y && a.m == b.m &&
         a.normal == b.normal && a.cursor == b.cursor && a.k == b.k && a.legends == b.legends;
}
struct PanelPicture {
  bool valid;
  PanelLook look;
  uint8_t count;
  uint8_t column[kPanelTexts], row[kPanelTexts];  // window positions
  uint8_t lens[kPanelTexts];
  CellImage runs[kPanelTexts];
  uint16_t cells[kPanelTexts][8 + 2 + 1 + sizeof(BitLabel)];
};
PanelPicture pictures[2];

// The text being composed: its next cell, its length, its colour.
uint16_t* at;
uint8_t* length;
uint16_t colour;
void Begin(PanelPicture& p, uint8_t column, uint8_t row, uint8_t attribute) {
  uint8_t i = p.count++;
  p.column[i] = column;
  p.row[i] = row;
  at = p.cells[i];
  length = &p.lens[i];
  *length = 0;
  colour = static_cast<uint16_t>(attribute << 8);
}
void Add(uint8_t ch, uint8_t times = 1) {
  for (; times > 0; --times, ++*length) *at++ = static_cast<uint16_t>(colour | ch);
}
void AddLabel(const BitLabel& label) {
  Add(' ');
  for (uint8_t i = 0; i < label.len; ++i) Add(label.ch[i]);
}
__attribute__((noinline)) void AddText(const char* s) {
  for (; *s; ++s) Add(static_cast<uint8_t>(*s));
}

// The panel's texts in the order they are written: the marker row's
// blanks, the marker and the selected label over them, then the bar line
// and the rows; whatever stands last in the panel (row 8) is written last,
// so the cursor ends behind it as after writing cell by cell.
void Compose(PanelPicture& p, const PanelLook& look, const BitLabelSet& labels) {
  uint8_t x = look.x, y = look.y, k = look.k;
  p.count = 0;
  if (look.m != 0) {
    Begin(p, x, look.m, look.normal);
    Add(' ', 8);
    Begin(p, static_cast<uint8_t>(x + 8 - k), look.m, look.cursor);
    Add(kMarker);
  }
  // The selected label: before the rows, or after them for bit 7.
  uint8_t tail = static_cast<uint8_t>(10 - k);
  if (k >= 1 && k < 8) {
    Begin(p, static_cast<uint8_t>(x + tail), static_cast<uint8_t>(y + k), look.cursor);
    AddLabel(labels[k]);
  }
  Begin(p, x, y, look.normal);
  Add(kBar, 8);
  for (uint8_t q = 1; q <= 8; ++q) {
    Begin(p, x, static_cast<uint8_t>(y + q), look.normal);
    Add(kBar, static_cast<uint8_t>(8 - q));
    Add(kCorner);
    Add(kLine);
    if (q != k) AddLabel(labels[q]);
  }
  if (k == 8) {
    Begin(p, static_cast<uint8_t>(x + tail), static_cast<uint8_t>(y + k), look.cursor);
    AddLabel(labels[k]);
  }
  if (look.legends) {
    Begin(p, 34, 20, look.normal);
    AddText("* wenn 1");
    Begin(p, 68, 20, look.normal);
    AddText("* wenn 0");
  }
  p.valid = true;
  for (uint8_t i = 0; i < p.count; ++i) {
    p.runs[i].cells = p.cells[i];
    p.runs[i].length = &p.lens[i];
    p.runs[i].careful = 0;
    if (!DirectCellOffset(p.column[i], p.row[i], p.lens[i], p.runs[i].offset)) p.valid = false;
  }
}

}  // namespace

void InitBitLabels() {
  pictures[0].valid = pictures[1].valid = false;
  Fill(LineStatusLabels, kLineStatus);
  Fill(ModemStatusLabels, kModemStatus);
  Fill(PrinterStatusLabels, kPrinterStatus);
  Fill(PrinterPortLabels, kPrinterPort);
}

void DrawBitPanel(uint8_t x, uint8_t y, uint8_t m, uint8_t normal, uint8_t cursor, uint8_t k,
                  const BitLabelSet& labels, bool legends) {
  PanelPicture& p = pictures[x == kLeftPanel ? 0 : 1];
  PanelLook look = {ScreenLayout(), &labels, x, y, m, normal, cursor, k, legends};
  if (!p.valid || !(p.look == look)) {
    Compose(p, look, labels);
    p.look = look;
  }
  uint8_t last = static_cast<uint8_t>(p.count - 1);
  if (p.valid) {
    PokeImages(VideoSegment(), p.runs, p.count);
    MoveCursor(static_cast<uint8_t>(p.column[last] + p.lens[last]), p.row[last]);
  } else {
    // Where the cells cannot go straight in: cell by cell, no controls
    // among them.
    for (uint8_t i = 0; i < p.count; ++i) {
      MoveCursor(p.column[i], p.row[i]);
      for (uint8_t j = 0; j < p.lens[i]; ++j) {
        TextAttribute = static_cast<uint8_t>(p.cells[i][j] >> 8);
        WriteChar(static_cast<uint8_t>(p.cells[i][j]));
      }
    }
  }
  TextAttribute = normal;
}

void DrawStatusPanels() {
  if (PCode == 'H') DrawPanels(LineStatusLabels, ModemStatusLabels, false);
  else if (PCode == 'G') DrawPanels(PrinterStatusLabels, PrinterPortLabels, true);
}
