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

void WriteRun(uint8_t count, uint8_t ch) {
  for (uint8_t i = 0; i < count; ++i) WriteChar(ch);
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
  TextAttribute = normal;
  if (m != 0) {
    MoveCursor(x, m);
    WriteRun(8, ' ');
    MoveCursor(static_cast<uint8_t>(x + 8 - k), m);
    TextAttribute = cursor;
    WriteChar(kMarker);
    TextAttribute = normal;
  }
  MoveCursor(x, y);
  WriteRun(8, kBar);
  for (uint8_t q = 1; q <= 8; ++q) {
    MoveCursor(x, static_cast<uint8_t>(y + q));
    WriteRun(static_cast<uint8_t>(8 - q), kBar);
    WriteChar(kCorner);
    WriteChar(kLine);
    if (q == k) TextAttribute = cursor;
    WriteChar(' ');
    WriteText(labels[q]);
    TextAttribute = normal;
  }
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
