#include "pages/status_panels.h"

#include "frame/state.h"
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

void DrawPanels(const BitLabelSet& left, const BitLabelSet& right) {
  DrawBitPanel(kLeftPanel, kPanelRow, kMarkerRow, HighAttribute, LowAttribute, BitCursor, left);
  DrawBitPanel(kRightPanel, kPanelRow, kMarkerRow, HighAttribute, LowAttribute, BitCursor, right);
}

}  // namespace

void InitBitLabels() {
  Fill(LineStatusLabels, kLineStatus);
  Fill(ModemStatusLabels, kModemStatus);
  Fill(PrinterStatusLabels, kPrinterStatus);
  Fill(PrinterPortLabels, kPrinterPort);
}

void DrawBitPanel(uint8_t x, uint8_t y, uint8_t m, uint8_t normal, uint8_t cursor, uint8_t k,
                  const BitLabelSet& labels) {
  // The panel's cells in three batches, by attribute: the marker row's
  // blanks, the marker and the selected label over them, then the bar line
  // and the rows; whatever stands last in the panel (row 8) is written last,
  // so the cursor ends behind it as after writing cell by cell.
  static uint8_t blanks[8], bars[8], rows[9][8 + 2 + 1 + sizeof(BitLabel)];
  static const uint8_t kMarkerText[1] = {kMarker};
  TextAt plain[10], marked[2];
  uint8_t nPlain = 0, nMarked = 0;
  for (uint8_t i = 0; i < 8; ++i) {
    blanks[i] = ' ';
    bars[i] = kBar;
  }
  if (m != 0) {
    plain[nPlain++] = TextAt{x, m, 8, blanks};
    marked[nMarked++] = TextAt{static_cast<uint8_t>(x + 8 - k), m, 1, kMarkerText};
  }
  uint8_t firstRow = nPlain;
  plain[nPlain++] = TextAt{x, y, 8, bars};
  for (uint8_t q = 1; q <= 8; ++q) {
    uint8_t* r = rows[q];
    uint8_t n = 0;
    while (n < 8 - q) r[n++] = kBar;
    r[n++] = kCorner;
    r[n++] = kLine;
    uint8_t tail = n;
    r[n++] = ' ';
    __builtin_memcpy(r + n, labels[q].ch, labels[q].len);
    n = static_cast<uint8_t>(n + labels[q].len);
    if (q == k) {
      marked[nMarked++] = TextAt{static_cast<uint8_t>(x + tail), static_cast<uint8_t>(y + q),
                                 static_cast<uint8_t>(n - tail), r + tail};
      n = tail;
    }
    plain[nPlain++] = TextAt{x, static_cast<uint8_t>(y + q), n, r};
  }
  // Blanks, bars, the marker and the labels: no controls among them.
  TextAttribute = normal;
  WriteTextsAt(plain, firstRow, true);
  if (k != 8) {
    TextAttribute = cursor;
    WriteTextsAt(marked, nMarked, true);
    TextAttribute = normal;
  }
  WriteTextsAt(plain + firstRow, static_cast<uint8_t>(nPlain - firstRow), true);
  if (k == 8) {
    TextAttribute = cursor;
    WriteTextsAt(marked, nMarked, true);
  }
  TextAttribute = normal;
}

void DrawStatusPanels() {
  if (PCode == 'H') {
    DrawPanels(LineStatusLabels, ModemStatusLabels);
  } else if (PCode == 'G') {
    DrawPanels(PrinterStatusLabels, PrinterPortLabels);
    TextAttribute = HighAttribute;
    MoveCursor(34, 20);
    WriteText("* wenn 1");
    MoveCursor(68, 20);
    WriteText("* wenn 0");
  }
}
