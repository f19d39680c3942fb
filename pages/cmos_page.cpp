#include "pages/cmos_page.h"

#include "frame/state.h"
#include "probes/cmos.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

const uint8_t kResultWidth = 21;  // the Result field of a row

typedef Text (*RowValue)();

Text DateValue() { return CmosDateText(); }
Text TimeValue() { return CmosTimeText(); }
Text EquipmentValue() { return DecimalText(CmosEquipmentByte()); }
Text DisketteAValue() { return DisketteTypeA(); }
Text DisketteBValue() { return DisketteTypeB(); }
Text HardDisk1Value() { return DecimalText(HardDiskType1()); }
Text HardDisk2Value() { return DecimalText(HardDiskType2()); }
Text BaseMemoryValue() { return DecimalText(CmosBaseMemory(), " KB"); }
Text ExtendedMemoryValue() { return DecimalText(CmosExtendedMemory(), " KB"); }
Text Status1Value() { return DecimalText(CmosStatusRegister(1)); }
Text Status2Value() { return DecimalText(CmosStatusRegister(2)); }
Text Status3Value() { return DecimalText(CmosStatusRegister(3)); }
Text Status4Value() { return DecimalText(CmosStatusRegister(4)); }
Text DiagnosticValue() { return DecimalText(CmosDiagnosticStatus()); }
Text ShutdownValue() { return DecimalText(CmosShutdownStatus()); }

// Rows 1 to 15; the step of each row is its number.
const PageRow kRows[kResultRows] = {
    {"CMOS-Datum:", DateValue, "CMOS-Bytes 07h-09h"},
    {"CMOS-Uhrzeit:", TimeValue, "CMOS-Bytes 0/2/4"},
    {"Geräte-Byte:", EquipmentValue, "CMOS-Byte  14h"},
    {"Typ Laufwerk A:", DisketteAValue, "CMOS-Byte  10h"},
    {"Typ Laufwerk B:", DisketteBValue, "CMOS-Byte  10h"},
    {"Typ Harddisk 1:", HardDisk1Value, "CMOS-Bytes 12h/19h"},
    {"Typ Harddisk 2:", HardDisk2Value, "CMOS-Bytes 12h/1Ah"},
    {"Standard-Speicher:", BaseMemoryValue, "CMOS-Bytes 15h/16h"},
    {"Erweiterungs-Speicher:", ExtendedMemoryValue, "CMOS-Bytes 17h/18h"},
    {"Register-Status 1:", Status1Value, "CMOS-Byte  0Ah"},
    {"Register-Status 2:", Status2Value, "CMOS-Byte  0Bh"},
    {"Register-Status 3:", Status3Value, "CMOS-Byte  0Ch"},
    {"Register-Status 4:", Status4Value, "CMOS-Byte  0Dh"},
    {"Diagnose-Status:", DiagnosticValue, "CMOS-Byte  0Eh"},
    {"Shutdown-Status:", ShutdownValue, "CMOS-Byte  0Fh"},
};

}  // namespace

void CmosPage() {
  FillPageRows(kRows, kResultRows, kResultWidth);
  SetPageTitle("C M O S  -  S E T U P");
}
