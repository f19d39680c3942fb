#include "probes/dos_services.h"

#include "screen/text_basics.h"

namespace {

const uint16_t kNotEnoughMemory = 8;

Registers DosCall(uint16_t ax) { return CallWithAx(0x21, ax); }

// Function 3800h with DS:DX on the scratch area, where DOS writes its record.
Registers CountryCall() {
  FarAddress scratch = ScratchArea();
  Registers r = ZeroRegisters();
  r.ax = 0x3800;
  r.ds = scratch.segment;
  r.dx = scratch.offset;
  CallDos(r);
  return r;
}

void ReadBytes(FarAddress from, uint16_t offset, uint8_t* to, uint8_t count) {
  for (uint8_t i = 0; i < count; ++i)
    to[i] = PeekByte(from.segment, static_cast<uint16_t>(from.offset + offset + i));
}

}  // namespace

Text CountryFieldText(const uint8_t* field, uint8_t size) {
  Text t;
  for (uint8_t i = 0; i < size && field[i] != 0; ++i) t.Append(field[i]);
  return t;
}

uint16_t DosVersionWord() { return DosCall(0x3000).ax; }

Text DosVersionText(uint16_t version) {
  Text t = DecimalText(static_cast<uint8_t>(version)).Copy(1, 1);
  t.Append('.');
  Text minor = DecimalText(version >> 8);
  if (minor.len < 2) t.Append('0');
  t.Append(minor.Copy(1, 2));
  return t;
}

uint8_t DosOemNumber() { return DosCall(0x3000).BH(); }

uint8_t DosCountryCode() { return CountryCall().BL(); }

int16_t GetCountryInfo(CountryInfo& info) {
  Registers r = CountryCall();
  if (r.Carry()) return -1;
  FarAddress s = ScratchArea();
  info.dateFormat = PeekWord(s.segment, s.offset);
  ReadBytes(s, 0x02, info.currencySymbol, 5);
  ReadBytes(s, 0x07, info.thousandsSeparator, 2);
  ReadBytes(s, 0x09, info.decimalSeparator, 2);
  ReadBytes(s, 0x0B, info.dateSeparator, 2);
  ReadBytes(s, 0x0D, info.timeSeparator, 2);
  ReadBytes(s, 0x0F, &info.currencyFormat, 1);
  ReadBytes(s, 0x10, &info.currencyDecimals, 1);
  ReadBytes(s, 0x11, &info.timeFormat, 1);
  info.caseMap.offset = PeekWord(s.segment, static_cast<uint16_t>(s.offset + 0x12));
  info.caseMap.segment = PeekWord(s.segment, static_cast<uint16_t>(s.offset + 0x14));
  ReadBytes(s, 0x16, info.listSeparator, 2);
  ReadBytes(s, 0x18, info.reserved, 10);
  return static_cast<int16_t>(r.bx);
}

uint16_t ActiveCodePage() { return DosCall(0x6601).bx; }

uint16_t SystemCodePage() { return DosCall(0x6601).dx; }

uint8_t SwitchChar() {
  Registers r = DosCall(0x3700);
  return r.AL() == 0xFF ? 0 : r.DL();
}

uint8_t CurrentDrive() { return DosCall(0x1900).AL(); }

bool BreakCheckOn() { return DosCall(0x3300).DL() == 1; }

bool VerifyOn() { return DosCall(0x5400).AL() == 1; }

uint16_t AllocationStrategy() { return DosCall(0x5800).ax; }

int16_t FreeDosMemory() {
  Registers r = ZeroRegisters();
  r.SetAH(0x48);
  r.bx = 0xFFFF;
  CallDos(r);
  // Only "not enough memory" (8) comes with the largest block in BX; after
  // any other answer BX still holds the request and would read as 1023 KB.
  if (r.ax != kNotEnoughMemory) return -1;
  return static_cast<int16_t>(r.bx >> 6);
}
