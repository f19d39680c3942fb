#include "pages/hardware_configuration.h"

#include "frame/state.h"
#include "pages/row_texts.h"
#include "probes/bios.h"
#include "probes/configuration.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

const char kRecognised[] = "erkannt      ";

Text ComputerRow() { return ComputerTypeName(); }
Text MonitorRow() { return MonitorTypeName(); }
Text EgaVgaRow() { return FlagText(EgaVgaPresent(), kRecognised); }
Text ActiveVideoRow() { return DisplayCombinationName(static_cast<int16_t>(DisplayCombination(1))); }
Text AlternateVideoRow() { return DisplayCombinationName(static_cast<int16_t>(DisplayCombination(2))); }
Text BiosDateRow() { return BiosDateText(); }
Text LightPenRow() { return FlagText(LightPenDetected(), kRecognised); }
Text GamePortRow() { return FlagText(GamePortInstalled(), kRecognised); }
Text CoprocessorRow() { return FlagText(CoprocessorInstalled(), kRecognised); }

Text KeyboardRow() {
  static const char* const kNames[] = {"XT-Tastatur  ", "AT-Tastatur  ", "MF-2 Tastatur"};
  return kNames[KeyboardType()];
}

// Function 3305h exists from DOS 4.00 on; below it the row names no drive.
Text BootDriveRow() {
  if (!DiskettesInstalled()) return FlagText(false, kRecognised);
  if (DosVersion >= 400 && BootDrive() != 0) {
    Text t = TrimBoth(kRecognised);
    t.Append(" (");
    t.Append(static_cast<uint8_t>(64 + BootDrive()));
    t.Append(":)");
    return t;
  }
  return kRecognised;
}

Text DisketteRow() { return DecimalText(DisketteDriveCount()); }
Text FixedDiskRow() { return DecimalText(FixedDiskCount()); }
Text BlockDeviceRow() { return DecimalText(BlockDeviceCount()); }
Text LogicalDriveRow() { return DecimalText(LogicalDriveCount()); }

// The keyboard row's source names the byte that decided.
const char* KeyboardSource() { return KeyboardType() == 2 ? "0000h:0496h Byte" : "0000h:0497h Byte"; }

const PageRow kRows[] = {
    {"Computer-Typ:", ComputerRow, "F000h:FFFEh Byte"},
    {"Monitor-Typ:", MonitorRow, "0000h:0488h Byte"},
    {"EGA- oder VGA-Adapter:", EgaVgaRow, "0000h:04A8h Byte"},
    {"Video-Konfiguration 1:", ActiveVideoRow, "Interrupt 10h"},
    {"Video-Konfiguration 2:", AlternateVideoRow, "Interrupt 10h"},
    {"Datum der BIOS-Freigabe:", BiosDateRow, "F000h:FFF4h 8Bytes"},
    {"Lightpen:", LightPenRow, "Interrupt 10h"},
    {"Gameport:", GamePortRow, "Interrupt 11h"},
    {"Co-Prozessor:", CoprocessorRow, "0000h:0410h Byte"},
    {"Tastatur:", KeyboardRow, 0},
    {"Boot-Laufwerk:", BootDriveRow, "Interrupt 11h +DOS"},
    {"Disketten-Laufwerke:", DisketteRow, "Interrupt 11h"},
    {"Anzahl Festplatten:", FixedDiskRow, "DOS-Funktion 44h"},
    {"Lokale Laufwerke:", BlockDeviceRow, "DOS-Datenbereich"},
    {"Logische Laufwerke:", LogicalDriveRow, "DOS-Funktion 0Eh"},
};

}  // namespace

void HardwareConfigurationPage() {
  FillPageRows(kRows, sizeof kRows / sizeof kRows[0], 0, KeyboardSource);
  SetPageTitle("H A R D W A R E  -  K O N F I G U R A T I O N");
}
