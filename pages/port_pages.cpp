#include "pages/port_pages.h"

#include "frame/state.h"
#include "probes/bios.h"
#include "probes/machine.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

const uint8_t kByte = 1, kWord = 2;

// The pointers first and the bytes behind them, so the table has no gaps.
struct AddressRow {
  const char* label;
  uint16_t (*address)(uint8_t n);
  const char* source;
  uint8_t row;  // also the reading step
  uint8_t n;
};

const AddressRow kAddressRows[] = {
    {"Portadresse Seriell 1:", SerialPortAddress, "0000h:0400h Word", 5, 1},
    {"Portadresse Seriell 2:", SerialPortAddress, "0000h:0402h Word", 6, 2},
    {"Portadresse Seriell 3:", SerialPortAddress, "0000h:0404h Word", 7, 3},
    {"Portadresse Seriell 4:", SerialPortAddress, "0000h:0406h Word", 8, 4},
    {"Portadresse Parallel 1:", ParallelPortAddress, "0000h:0408h Word", 10, 1},
    {"Portadresse Parallel 2:", ParallelPortAddress, "0000h:040Ah Word", 11, 2},
    {"Portadresse Parallel 3:", ParallelPortAddress, "0000h:040Ch Word", 12, 3},
    {"Portadresse Parallel 4:", ParallelPortAddress, "0000h:040Eh Word", 13, 4},
};

struct TimeoutRow {
  const char* label;
  const char* source;
  uint16_t offset;  // in segment 0000h
  uint8_t row;      // also the reading step
};

const TimeoutRow kTimeoutRows[] = {
    {"Timeout Seriell 1:", "0000h:047Ch Byte", 0x047C, 5},
    {"Timeout Seriell 2:", "0000h:047Dh Byte", 0x047D, 6},
    {"Timeout Seriell 3:", "0000h:047Eh Byte", 0x047E, 7},
    {"Timeout Seriell 4:", "0000h:047Fh Byte", 0x047F, 8},
    {"Timeout Parallel 1:", "0000h:0478h Byte", 0x0478, 10},
    {"Timeout Parallel 2:", "0000h:0479h Byte", 0x0479, 11},
    {"Timeout Parallel 3:", "0000h:047Ah Byte", 0x047A, 12},
    {"Timeout Parallel 4:", "0000h:047Bh Byte", 0x047B, 13},
};

// Row 13 of both pages where 040Eh names the extended BIOS data area: no
// port, so no address and no timeout (047Bh holds other flags then). As
// wide as FormatInBase's texts, so neither leaves a rest of the other.
// Returns whether it has set the row.
__attribute__((noinline)) bool SetEbdaRow(uint8_t row, const char* label, const char* source) {
  if (row != 13 || !EbdaInPrinterTable()) return false;
  SetNamedRow(row, label, "kein Port (EBDA) ", source);
  return true;
}

void Step(uint8_t step) {
  if (TestMode) ShowTestStatus(step);
}

// Rows 2 and 3 of both pages: the counts of the equipment word, plain decimal.
void SetPortCounts() {
  Step(2);
  SetRow(2, "Schnittstellen seriell:", DecimalText(SerialPortCount()), "Interrupt 11h");
  Step(3);
  SetRow(3, "Schnittstellen parallel:", DecimalText(PrinterCount()), "Interrupt 11h");
}

}  // namespace

void PortAddressPage() {
  ClearResultTable();
  SetStandardColumnHeads();
  SetPortCounts();
  for (const AddressRow& r : kAddressRows) {
    Step(r.row);
    if (!SetEbdaRow(r.row, r.label, r.source)) SetRow(r.row, r.label, FormatInBase(r.address(r.n), kWord), r.source);
  }
  SetPageTitle("S C H N I T T S T E L L E N  -  P O R T A D R E S S E N");
}

void PortTimeoutPage() {
  ClearResultTable();
  SetStandardColumnHeads();
  SetPortCounts();
  for (const TimeoutRow& r : kTimeoutRows) {
    Step(r.row);
    if (!SetEbdaRow(r.row, r.label, r.source))
      SetRow(r.row, r.label, FormatInBase(PeekByte(0x0000, r.offset), kByte), r.source);
  }
  SetPageTitle("S C H N I T T S T E L L E N  -  T I M E O U T");
}
