#include "pages/hardware_configuration.h"

#include "frame/state.h"
#include "probes/bios.h"
#include "probes/configuration.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

const char* const kRecognised = "erkannt      ";
const char* const kNotRecognised = "nicht erkannt      ";

// The rows whose result is one of a few literals name it.
const char* Recognised(bool on) { return on ? kRecognised : kNotRecognised; }
const char* EgaVgaName() { return Recognised(EgaVgaPresent()); }
const char* ActiveVideoName() { return DisplayCombinationName(static_cast<int16_t>(DisplayCombination(1))); }
const char* AlternateVideoName() { return DisplayCombinationName(static_cast<int16_t>(DisplayCombination(2))); }
Text BiosDateRow() { return BiosDateText(); }
const char* LightPenName() { return Recognised(LightPenDetected()); }
const char* GamePortName() { return Recognised(GamePortInstalled()); }
const char* CoprocessorName() { return Recognised(CoprocessorInstalled()); }

const char* KeyboardName() {
  static const char* const kNames[] = {"XT-Tastatur  ", "AT-Tastatur  ", "MF-2 Tastatur"};
  return kNames[KeyboardType()];
}

// Function 3305h exists from DOS 4.00 on; below it the row names no drive.
Text BootDriveRow() {
  if (!DiskettesInstalled()) return kNotRecognised;
  if (DosVersion >= 400 && BootDrive() != 0) {
    Text t("erkannt (");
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
    {"Computer-Typ:", 0, "F000h:FFFEh Byte", ComputerTypeName},
    {"Monitor-Typ:", 0, "0000h:0488h Byte", MonitorTypeName},
    {"EGA- oder VGA-Adapter:", 0, "0000h:04A8h Byte", EgaVgaName},
    {"Video-Konfiguration 1:", 0, "Interrupt 10h", ActiveVideoName},
    {"Video-Konfiguration 2:", 0, "Interrupt 10h", AlternateVideoName},
    {"Datum der BIOS-Freigabe:", BiosDateRow, "F000h:FFF4h 8Bytes"},
    {"Lightpen:", 0, "Interrupt 10h", LightPenName},
    {"Gameport:", 0, "Interrupt 11h", GamePortName},
    {"Co-Prozessor:", 0, "0000h:0410h Byte", CoprocessorName},
    {"Tastatur:", 0, 0, KeyboardName},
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
