#include "pages/country_page.h"

#include "frame/state.h"
#include "probes/dos_services.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

static_assert(sizeof(CountryInfo) == kCountryInfoSize, "the record as DOS lays it out");

const char* const kDateFormats[] = {" (USA, MMTTJJ)", " (Europa, TTMMJJ)", " (Japan, JJMMTT)"};
const char* const kTimeFormats[] = {"12 Stunden", "24 Stunden"};

// A text field of the record as DOS stores it, from its offset on.
Text Field(const CountryInfo& info, uint8_t offset) {
  const uint8_t* record = reinterpret_cast<const uint8_t*>(&info);
  return AsciizText(record + offset, kCountryInfoSize - offset);
}

Text DateFormatText(uint16_t format) {
  Text t = DecimalText(format);
  t.Append(format < 3 ? kDateFormats[format] : " (unbekannt)");
  return t;
}

Text TimeFormatText(uint8_t format) { return Text(format < 2 ? kTimeFormats[format] : "(unbekannt)"); }

// Where the symbol stands next to an amount written as xxxxx.
Text CurrencyFormatText(uint8_t format, const Text& symbol) {
  ShortText<21> t = DecimalText(format);
  t.Append(" (");
  switch (format) {
    case 0: t.Append(symbol); t.Append("xxxxx"); break;
    case 1: t.Append("xxxxx"); t.Append(symbol); break;
    case 2: t.Append(symbol); t.Append(" xxxx"); break;
    case 3: t.Append("xxxx "); t.Append(symbol); break;
    default: t.Append("(unbekannt)"); break;
  }
  t.Append(")");
  return t;
}

Text CodePageText() {
  if (DosVersion < 330) return Text("(ab DOS V 3.3)");
  return DecimalText(ActiveCodePage());
}

enum Value : uint8_t {
  kCode, kCodePage, kDateFormat, kTimeFormat, kSymbol, kCurrencyFormat, kThousands,
  kDecimal, kDateSeparator, kTimeSeparator, kListSeparator, kDecimals
};

struct CountryRow {
  const char* label;
  uint8_t row;  // also the reading step; rows 3, 6 and 9 stay empty
  Value value;
};

const CountryRow kRows[] = {
    {"Ländercode:", 1, kCode},
    {"Codepage für CON:", 2, kCodePage},
    {"Datumsformat:", 4, kDateFormat},
    {"Zeitformat:", 5, kTimeFormat},
    {"Währungssymbol:", 7, kSymbol},
    {"Währungsformat:", 8, kCurrencyFormat},
    {"Trennzeichen Tausender:", 10, kThousands},
    {"Trennzeichen Dezimal:", 11, kDecimal},
    {"Trennzeichen Datum:", 12, kDateSeparator},
    {"Trennzeichen Zeit:", 13, kTimeSeparator},
    {"Trennzeichen Daten:", 14, kListSeparator},
    {"Nachkommastellen:", 15, kDecimals},
};

Text RowResult(Value value, int16_t code, const CountryInfo& info, const Text& symbol) {
  switch (value) {
    case kCode: return SignedText(code);
    case kCodePage: return CodePageText();
    case kDateFormat: return DateFormatText(info.dateFormat);
    case kTimeFormat: return TimeFormatText(info.timeFormat);
    case kSymbol: return symbol;
    case kCurrencyFormat: return CurrencyFormatText(info.currencyFormat, symbol);
    case kThousands: return Field(info, 0x07);
    case kDecimal: return Field(info, 0x09);
    case kDateSeparator: return Field(info, 0x0B);
    case kTimeSeparator: return Field(info, 0x0D);
    case kListSeparator: return Field(info, 0x16);
    default: return DecimalText(info.currencyDecimals);
  }
}

}  // namespace

Text AsciizText(const uint8_t* address, unsigned available) {
  Text t;
  for (unsigned i = 0; i < available && i < 255 && address[i] != 0; ++i) t.Append(address[i]);
  return t;
}

void CountrySettingsPage() {
  ClearResultTable();
  SetStandardColumnHeads();
  SetPageTitle("L Ä N D E R  -  E I N S T E L L U N G");
  if (DosVersion < 300) return;
  CountryInfo info;
  int16_t code = GetCountryInfo(info);
  if (code == -1) return;
  Text symbol = Field(info, 0x02);
  for (const CountryRow& r : kRows) {
    if (TestMode) ShowTestStatus(r.row);
    SetRow(r.row, r.label, RowResult(r.value, code, info, symbol),
           r.value == kCodePage ? "DOS-Funktion 66h" : "DOS-Funktion 38h");
  }
}
