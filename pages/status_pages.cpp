#include "pages/status_pages.h"

#include "frame/state.h"
#include "probes/bios.h"
#include "probes/machine.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

const uint8_t kPorts = 4;

// A byte's binary digits behind blanks: the label's stand at window column
// 10, the result's at 44, above the two panels.
Text DigitsBehind(uint8_t blanks, uint8_t value) {
  Text t = BinaryByte(value);
  PadLeftInPlace(t, ' ', static_cast<uint8_t>(blanks + 8));
  return t;
}

const char* const kPrinterNames[kPorts] = {"    LPT1", "    LPT2", "    LPT3", "    LPT4"};
const char* const kSerialNames[kPorts] = {"    COM1", "    COM2", "    COM3", "    COM4"};

void PrinterRow(uint8_t n) {
  // The fourth printer word names the extended BIOS data area: neither the
  // BIOS (which may take the word for a port) nor a port is asked.
  if (n == kPorts && EbdaInPrinterTable()) {
    SetNamedRow(static_cast<uint8_t>(n + 1), "     kein Port", "         (EBDA)  ", kPrinterNames[n - 1]);
    return;
  }
  Text label = DigitsBehind(5, PrinterStatus(n));
  // One blank more, as wide as "     kein Port": neither leaves a cell of the other.
  label.ch[label.len++] = ' ';
  // A port the BIOS has not registered is not read.
  uint16_t port = ParallelPortAddress(n);
  Text result = DigitsBehind(9, port != 0 ? PortIn(static_cast<uint16_t>(ParallelPortAddress(n) + 1)) : 0);
  SetRow(static_cast<uint8_t>(n + 1), label, result, kPrinterNames[n - 1]);
}

void SerialRow(uint8_t n) {
  Text label = DigitsBehind(5, static_cast<uint8_t>(SerialStatus(n) >> 8));
  Text modem = DigitsBehind(9, static_cast<uint8_t>(SerialStatus(n)));
  SetRow(static_cast<uint8_t>(n + 1), label, modem, kSerialNames[n - 1]);
}

void FillRows(void (*row)(uint8_t)) {
  for (uint8_t n = 1; n <= kPorts; ++n) {
    if (TestMode) ShowTestStatus(static_cast<uint8_t>(n + 1));
    row(n);
  }
}

}  // namespace

void PrinterStatusPage() {
  ClearResultTable();
  SetColumnHeads("   Interrupt 17h", "       Port-Register", "Schnittstelle");
  FillRows(PrinterRow);
  SetPageTitle("S T A T U S  -  P A R A L L E L");
}

void SerialStatusPage() {
  ClearResultTable();
  SetColumnHeads(" Übertragungs-Status", "       Modem-Status", "Schnittstelle");
  FillRows(SerialRow);
  SetPageTitle("S T A T U S  -  S E R I E L L");
}
