#include "pages/operating_system.h"

#include "frame/state.h"
#include "pages/row_texts.h"
#include "probes/dos_services.h"
#include "probes/machine.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

const char kFromDos33[] = "(ab DOS V 3.3)";

Text VersionRow() {
  Text t("  ");
  t.Append(DosVersionText());
  return t;
}
Text CountryRow() { return DecimalRight(DosCountryCode(), 6); }
Text OemRow() { return DecimalRight(DosOemNumber(), 6); }

// Function 6601h exists from DOS 3.30 on only.
Text SystemCodePageRow() { return DosVersion < 330 ? Text(kFromDos33) : DecimalRight(SystemCodePage(), 6); }
Text ActiveCodePageRow() { return DosVersion < 330 ? Text(kFromDos33) : DecimalRight(ActiveCodePage(), 6); }

Text SwitchCharRow() {
  Text t("    ");
  t.Append(SwitchChar());
  return t;
}

Text DriveRow() {
  Text t("    ");
  t.Append(static_cast<uint8_t>('A' + CurrentDrive()));
  t.Append(':');
  return t;
}

const char* BreakName() { return ActiveName(BreakCheckOn()); }
const char* VerifyName() { return ActiveName(VerifyOn()); }

// Padded to the longest name: a strategy changed while the page is shown
// would otherwise leave "best fitt".
const char* StrategyName() {
  static const char* const kNames[] = {"first fit  ", "best fit   ", "last fit   "};
  uint16_t s = AllocationStrategy();
  return s < 3 ? kNames[s] : "(unbekannt)";
}

Text DateRow() { return NumericDateText(); }
Text TimeRow() { return TimeText(); }
// The trailing blanks cover the digits of a longer count (after midnight).
Text TicksRow() {
  Text t = DecimalText(TimerTicks());
  t.Append("        ");
  return t;
}
Text MidnightRow() { return DecimalText(PeekByte(0x0000, 0x0470)); }

// The stamp DOS gave handle 0 when it opened the console at start-up.
Text StartupRow() {
  DosFileStamp s = StandardInputStamp();
  Text t = DecimalText(s.date & 0x1F);
  t.Append('.');
  t.Append(DecimalText((s.date >> 5) & 0x0F));
  t.Append('.');
  t.Append(DecimalText((s.date >> 9) + 1980u));
  t.Append("  ");
  t.Append(DecimalText(s.time >> 11));
  t.Append(':');
  t.Append(DecimalText((s.time >> 5) & 0x3F));
  return t;
}

const PageRow kRows[] = {
    {"DOS-Version:", VersionRow, "DOS-Funktion 30h"},
    {"Länder-Code:", CountryRow, "DOS-Funktion 38h"},
    {"Hersteller-Code:", OemRow, "DOS-Funktion 30h"},
    {"Codepage beim Start:", SystemCodePageRow, "DOS-Funktion 66h"},
    {"Codepage aktuell:", ActiveCodePageRow, "DOS-Funktion 66h"},
    {"Parameter-Zeichen:", SwitchCharRow, "DOS-Funktion 37h"},
    {"Aktuelles Laufwerk:", DriveRow, "DOS-Funktion 19h"},
    {"Break-Test:", 0, "DOS-Funktion 33h", BreakName},
    {"Verify-Test:", 0, "DOS-Funktion 54h", VerifyName},
    {"Allocation-Strategie:", 0, "DOS-Funktion 58h", StrategyName},
    {"System-Datum:", DateRow, "DOS-Funktion 2Ah"},
    {"System-Zeit:", TimeRow, "DOS-Funktion 2Ch"},
    {"Timer-Ticks:", TicksRow, "0000h:046Ch Long"},
    {"24-Stunden Flag:", MidnightRow, "0000h:0470h Byte"},
    {"Rechner läuft seit:", StartupRow, "Timestamp 'CON:'"},
};

}  // namespace

void OperatingSystemPage() {
  FillPageRows(kRows, sizeof kRows / sizeof kRows[0]);
  SetPageTitle("B E T R I E B S S Y S T E M   A L L G .");
}
