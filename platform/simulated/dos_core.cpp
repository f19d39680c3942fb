// The simulated DOS: version, calendar, vectors and the country record.
#include <algorithm>

#include "platform/simulated/pc.h"

namespace sim {
namespace {

// Upper case of 80h..FFh as DOS gives it for code page 437 in Germany;
// unlike the program's built-in table it knows the capital É.
uint8_t DosUpperCase(uint8_t c) {
  static const uint8_t kMap[][2] = {
      {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F},
      {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49},
      {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55},
      {0x97, 0x55}, {0x98, 0x59}, {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55},
      {0xA4, 0xA5}};
  for (const auto& m : kMap)
    if (m[0] == c) return m[1];
  return c;
}

// What a country's record of function 38h holds besides the case map.
struct Country {
  uint16_t code;
  uint8_t dateFormat;  // 0 month day year, 1 day month year, 2 year month day
  const char* currency;
  char thousands, decimal, date, time;
  uint8_t currencyFormat, currencyDigits, timeFormat;  // time: 0 12-hour, 1 24-hour clock
  char list;
};
const Country kCountries[] = {
    {49, 1, "DM", '.', ',', '.', ':', 3, 2, 1, ';'},  // Germany
    {1, 0, "$", ',', '.', '-', ':', 0, 2, 0, ','},    // USA
};

// The country record (DOS 3 and later): 34 bytes, of which DOS fills size.
void FillCountryRecord(Pc& pc, uint32_t at, FarAddress caseMap) {
  const Country* c = &kCountries[0];
  for (const Country& k : kCountries)
    if (k.code == pc.profile().dos.country) c = &k;
  uint8_t rec[34] = {};
  rec[0x00] = c->dateFormat;
  for (size_t i = 0; c->currency[i] && i < 4; ++i) rec[0x02 + i] = static_cast<uint8_t>(c->currency[i]);
  rec[0x07] = static_cast<uint8_t>(c->thousands);
  rec[0x09] = static_cast<uint8_t>(c->decimal);
  rec[0x0B] = static_cast<uint8_t>(c->date);
  rec[0x0D] = static_cast<uint8_t>(c->time);
  rec[0x0F] = c->currencyFormat;
  rec[0x10] = c->currencyDigits;
  rec[0x11] = c->timeFormat;
  rec[0x12] = static_cast<uint8_t>(caseMap.offset);
  rec[0x13] = static_cast<uint8_t>(caseMap.offset >> 8);
  rec[0x14] = static_cast<uint8_t>(caseMap.segment);
  rec[0x15] = static_cast<uint8_t>(caseMap.segment >> 8);
  rec[0x16] = static_cast<uint8_t>(c->list);
  size_t size = std::min<size_t>(sizeof rec, pc.profile().dos.countryRecordSize);
  for (size_t i = 0; i < size; ++i) pc.Write8(at + i, rec[i]);
}

}  // namespace

void InstallDosCore(Pc& pc) {
  FarAddress caseMap = pc.ServeDosRoutine(
      [&pc](Registers& r) {
        if (r.AL() >= 0x80 && pc.profile().dos.caseMapUpcases) r.SetAL(DosUpperCase(r.AL()));
      },
      0xCB);

  pc.SetDosFunction(0x2A, [&pc](Registers& r) {
    int64_t now = pc.Now();
    DateTime t = FromMicros(now);
    r.cx = static_cast<uint16_t>(t.year);
    r.SetDH(static_cast<uint8_t>(t.month));
    r.SetDL(static_cast<uint8_t>(t.day));
    r.SetAL(static_cast<uint8_t>(Weekday(now)));
  });
  pc.SetDosFunction(0x2C, [&pc](Registers& r) {
    DateTime t = FromMicros(pc.Now());
    r.SetCH(static_cast<uint8_t>(t.hour));
    r.SetCL(static_cast<uint8_t>(t.minute));
    r.SetDH(static_cast<uint8_t>(t.second));
    r.SetDL(static_cast<uint8_t>(t.micro / 10000));
  });
  pc.SetDosFunction(0x30, [&pc](Registers& r) {
    const DosProfile& d = pc.profile().dos;
    r.SetAL(d.major);
    r.SetAH(d.minor);
    r.SetBH(d.oem);
    r.SetBL(0);
    r.cx = 0;
  });
  pc.SetDosFunction(0x25, [&pc](Registers& r) { pc.SetVector(r.AL(), {r.ds, r.dx}); });
  pc.SetDosFunction(0x35, [&pc](Registers& r) {
    FarAddress v = pc.Vector(r.AL());
    r.es = v.segment;
    r.bx = v.offset;
  });
  pc.SetDosFunction(0x38, [&pc, caseMap](Registers& r) {
    if (r.AL() != 0x00 || r.dx == 0xFFFF) {  // setting a country is not offered
      r.ax = 0x0002;
      r.flags |= Registers::kCarryFlag;
      return;
    }
    FillCountryRecord(pc, Pc::Linear(r.ds, r.dx), caseMap);
    r.bx = pc.profile().dos.country;
    r.ax = r.bx;
    r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag);
  });
}

}  // namespace sim
