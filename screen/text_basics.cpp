#include "screen/text_basics.h"

#include "probes/machine.h"

namespace {

// Upper case of 80h..A5h; characters above A5h stay as they are.
const uint8_t kDefaultUpperTable[38] = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49,
    0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99,
    0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5};

const char* const kWeekdays[7] = {"Sonntag",  "Montag",  "Dienstag", "Mittwoch",
                                  "Donnerstag", "Freitag", "Samstag"};
const char* const kMonths[12] = {"Januar", "Februar", "März",      "April",
                                 "Mai",    "Juni",    "Juli",      "August",
                                 "September", "Oktober", "November", "Dezember"};

// The case map: DOS's routine when it named one, else the built-in table.
FarAddress caseMap = {0, 0};

}  // namespace

Text RepeatChar(uint8_t count, uint8_t ch) {
  Text t;
  for (unsigned i = 0; i < count; ++i) t.ch[i] = ch;
  t.len = count;
  return t;
}

Text UpcaseText(const Text& t) {
  Text r(t);
  for (unsigned i = 0; i < r.len; ++i) {
    uint8_t c = r.ch[i];
    if (c == 0x84) c = 0x8E;
    else if (c == 0x94) c = 0x99;
    else if (c == 0x81) c = 0x9A;
    else if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 0x20);
    r.ch[i] = c;
  }
  return r;
}

uint8_t UpcaseChar(uint8_t ch) {
  if (ch < 0x80) return (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 0x20) : ch;
  if (!caseMap.IsNull()) {
    Registers r = ZeroRegisters();
    r.ax = ch;
    CallFar(caseMap, r);
    return r.AL();
  }
  return ch <= 0xA5 ? kDefaultUpperTable[ch - 0x80] : ch;
}

void InitUpcase() {
  caseMap.segment = 0;
  caseMap.offset = 0;
  Registers r = CallWithAx(0x21, 0x3000);
  if (r.AL() <= 2) return;
  FarAddress buf = ScratchArea();
  r = ZeroRegisters();
  r.ax = 0x3800;
  r.ds = buf.segment;
  r.dx = buf.offset;
  CallDos(r);
  if (r.Carry()) return;
  caseMap.offset = PeekWord(buf.segment, static_cast<uint16_t>(buf.offset + 0x12));
  caseMap.segment = PeekWord(buf.segment, static_cast<uint16_t>(buf.offset + 0x14));
}

Text DecimalText(uint32_t value) {
  // From the last digit back, then in one move.
  uint8_t digits[10];
  uint8_t* p = digits + sizeof digits;
  do {
    *--p = static_cast<uint8_t>('0' + value % 10u);
    value /= 10u;
  } while (value != 0);
  Text t;
  t.Assign(p, static_cast<size_t>(digits + sizeof digits - p));
  return t;
}

Text DecimalText(uint32_t value, const char* behind) {
  Text t = DecimalText(value);
  t.Append(behind);
  return t;
}

Text SignedText(int32_t value) {
  if (value >= 0) return DecimalText(static_cast<uint32_t>(value));
  return "-" + DecimalText(0u - static_cast<uint32_t>(value));
}

void PadLeftInPlace(Text& t, uint8_t ch, uint8_t width) {
  if (t.len >= width) return;
  uint8_t pad = static_cast<uint8_t>(width - t.len);
  __builtin_memmove(t.ch + pad, t.ch, t.len);
  __builtin_memset(t.ch, ch, pad);
  t.len = width;
}

Text DecimalDigits(uint32_t value, uint8_t width) {
  Text t = DecimalText(value);
  PadLeftInPlace(t, '0', width);
  return t;
}

Text MonthName(uint8_t month) {
  if (month < 1 || month > 12) return Text();
  return Text(kMonths[month - 1]);
}

Text DateText() {
  DosDate d = SystemDate();
  Text t(d.weekday < 7 ? kWeekdays[d.weekday] : "");
  t.Append(", ");
  t.Append(DecimalText(d.day));
  t.Append(". ");
  t.Append(MonthName(d.month));
  t.Append(' ');
  t.Append(DecimalDigits(d.year, 4));
  return t;
}

namespace {

// Numbers with zeros in front to their widths, a separator between them.
Text JoinDigits(const uint16_t* values, const uint8_t* widths, uint8_t separator) {
  Text t;
  for (uint8_t i = 0; i < 3; ++i) {
    if (i) t.Append(separator);
    t.Append(DecimalDigits(values[i], widths[i]));
  }
  return t;
}

}  // namespace

uint32_t DateReading() {
  DosDate d = SystemDate();
  return static_cast<uint32_t>(d.year) << 16 | d.month << 8 | d.day;
}

Text NumericDateText(uint32_t date) {
  const uint16_t values[3] = {static_cast<uint8_t>(date), static_cast<uint8_t>(date >> 8),
                              static_cast<uint16_t>(date >> 16)};
  static const uint8_t kWidths[3] = {2, 2, 4};
  return JoinDigits(values, kWidths, '.');
}

uint32_t TimeReading() {
  DosTime tm = SystemTime();
  return static_cast<uint32_t>(tm.hour) << 16 | tm.minute << 8 | tm.second;
}

Text TimeText(uint32_t time) {
  const uint16_t values[3] = {static_cast<uint16_t>(time >> 16), static_cast<uint8_t>(time >> 8),
                              static_cast<uint8_t>(time)};
  static const uint8_t kWidths[3] = {2, 2, 2};
  return JoinDigits(values, kWidths, ':');
}

Text TimeText() { return TimeText(TimeReading()); }

uint32_t TimerTicks() {
  // Both words with the timer held off: its carry into the high word must
  // not fall between the two reads.
  InterruptsHeld held;
  uint16_t low = PeekWord(0x0000, 0x046C);
  uint16_t high = PeekWord(0x0000, 0x046E);
  return (static_cast<uint32_t>(high) << 16) | low;
}
