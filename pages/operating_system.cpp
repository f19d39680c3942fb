#include "pages/operating_system.h"

#include "frame/state.h"
#include "pages/row_texts.h"
#include "probes/dos_services.h"
#include "probes/machine.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

const char* const kFromDos33 = "(ab DOS V 3.3)";

// Each row: its reading (the machine's answer, packed into 32 bits) and
// the text made of it.
uint32_t VersionReading() { return DosVersionWord(); }
Text VersionText(uint32_t v) {
  Text t("  ");
  t.Append(DosVersionText(static_cast<uint16_t>(v)));
  return t;
}

uint32_t CountryReading() { return DosCountryCode(); }
uint32_t OemReading() { return DosOemNumber(); }
Text Right6(uint32_t v) { return DecimalRight(v, 6); }

// Function 6601h exists from DOS 3.30 on only.
uint32_t SystemCodePageReading() { return DosVersion < 330 ? 0 : SystemCodePage(); }
uint32_t ActiveCodePageReading() { return DosVersion < 330 ? 0 : ActiveCodePage(); }
Text CodePageText(uint32_t v) { return DosVersion < 330 ? Text(kFromDos33) : DecimalRight(v, 6); }

uint32_t SwitchCharReading() { return SwitchChar(); }
Text SwitchCharText(uint32_t v) {
  Text t("    ");
  t.Append(static_cast<uint8_t>(v));
  return t;
}

uint32_t DriveReading() { return CurrentDrive(); }
Text DriveText(uint32_t v) {
  Text t("    ");
  t.Append(static_cast<uint8_t>('A' + v));
  t.Append(':');
  return t;
}

uint32_t BreakReading() { return BreakCheckOn(); }
uint32_t VerifyReading() { return VerifyOn(); }
Text ActiveText(uint32_t on) { return ActiveName(on != 0); }

// Padded to the longest name: a strategy changed while the page is shown
// would otherwise leave "best fitt".
uint32_t StrategyReading() { return AllocationStrategy(); }
Text StrategyText(uint32_t s) {
  static const char* const kNames[] = {"first fit  ", "best fit   ", "last fit   "};
  return s < 3 ? kNames[s] : "(unbekannt)";
}

// The trailing blanks cover the digits of a longer count (after midnight).
uint32_t TicksReading() { return TimerTicks(); }
Text TicksText(uint32_t v) {
  Text t = DecimalText(v);
  t.Append("        ");
  return t;
}
uint32_t MidnightReading() { return PeekByte(0x0000, 0x0470); }
Text Decimal(uint32_t v) { return DecimalText(v); }

// The stamp DOS gave handle 0 when it opened the console at start-up.
uint32_t StartupReading() {
  DosFileStamp s = StandardInputStamp();
  return static_cast<uint32_t>(s.date) << 16 | s.time;
}
Text StartupText(uint32_t v) {
  uint16_t date = static_cast<uint16_t>(v >> 16), time = static_cast<uint16_t>(v);
  Text t = DecimalText(date & 0x1F);
  t.Append('.');
  t.Append(DecimalText((date >> 5) & 0x0F));
  t.Append('.');
  t.Append(DecimalText((date >> 9) + 1980u));
  t.Append("  ");
  t.Append(DecimalText(time >> 11));
  t.Append(':');
  t.Append(DecimalText((time >> 5) & 0x3F));
  return t;
}

const ReadingRow kRows[] = {
    {"DOS-Version:", VersionReading, VersionText, "DOS-Funktion 30h"},
    {"Länder-Code:", CountryReading, Right6, "DOS-Funktion 38h"},
    {"Hersteller-Code:", OemReading, Right6, "DOS-Funktion 30h"},
    {"Codepage beim Start:", SystemCodePageReading, CodePageText, "DOS-Funktion 66h"},
    {"Codepage aktuell:", ActiveCodePageReading, CodePageText, "DOS-Funktion 66h"},
    {"Parameter-Zeichen:", SwitchCharReading, SwitchCharText, "DOS-Funktion 37h"},
    {"Aktuelles Laufwerk:", DriveReading, DriveText, "DOS-Funktion 19h"},
    {"Break-Test:", BreakReading, ActiveText, "DOS-Funktion 33h"},
    {"Verify-Test:", VerifyReading, ActiveText, "DOS-Funktion 54h"},
    {"Allocation-Strategie:", StrategyReading, StrategyText, "DOS-Funktion 58h"},
    {"System-Datum:", DateReading, NumericDateText, "DOS-Funktion 2Ah"},
    {"System-Zeit:", TimeReading, TimeText, "DOS-Funktion 2Ch"},
    {"Timer-Ticks:", TicksReading, TicksText, "0000h:046Ch Long"},
    {"24-Stunden Flag:", MidnightReading, Decimal, "0000h:0470h Byte"},
    {"Rechner läuft seit:", StartupReading, StartupText, "Timestamp 'CON:'"},
};

}  // namespace

void OperatingSystemPage() {
  FillReadingRows(kRows, sizeof kRows / sizeof kRows[0]);
  SetPageTitle("B E T R I E B S S Y S T E M   A L L G .");
}
