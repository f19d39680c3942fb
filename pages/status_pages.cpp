#include "pages/status_pages.h"

#include "frame/state.h"
#include "probes/bios.h"
#include "probes/machine.h"
#include "screen/format.h"
#include "screen/page_frame.h"

namespace {

const uint8_t kPorts = 4;

// The digits stand at window columns 10 and 44, above the two panels.
Text LabelDigits(uint8_t value) { return "     " + BinaryByte(value); }
Text ResultDigits(const Text& digits) { return "         " + digits; }

Text PortName(const char* kind, uint8_t n) {
  Text t("    ");
  t.Append(kind);
  t.Append(static_cast<uint8_t>('0' + n));
  return t;
}

void PrinterRow(uint8_t n) {
  Text label = LabelDigits(PrinterStatus(n));
  // A port the BIOS has not registered is not read.
  Text port = ParallelPortAddress(n) != 0
                  ? BinaryByte(PortIn(static_cast<uint16_t>(ParallelPortAddress(n) + 1)))
                  : Text("00000000");
  SetRow(static_cast<uint8_t>(n + 1), label, ResultDigits(port), PortName("LPT", n));
}

void SerialRow(uint8_t n) {
  Text label = LabelDigits(static_cast<uint8_t>(SerialStatus(n) >> 8));
  Text modem = BinaryByte(static_cast<uint8_t>(SerialStatus(n)));
  SetRow(static_cast<uint8_t>(n + 1), label, ResultDigits(modem), PortName("COM", n));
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
