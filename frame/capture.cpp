#include "frame/capture.h"

#include "frame/exit.h"
#include "frame/report.h"
#include "frame/state.h"
#include "probes/memory_managers.h"
#include "probes/processor.h"
#include "screen/format.h"
#include "screen/text_basics.h"

bool CaptureMode = false;

namespace {

const uint16_t kStandardOutput = 1, kStandardError = 2;

// Where the capture holds no memory of its own, a byte a page peeked goes
// in with its paragraph: below the video memory above the RAM (an extended
// BIOS data area), and among the adapters' ROMs (upper memory blocks).
// Ascending; past the last place the rest are left out.
const uint8_t kMostPeeked = 255;
uint16_t peeked[kMostPeeked];
uint8_t peekedCount;
uint32_t ramEnd;   // RAM as 0040h:0013h counts it
uint16_t emsFrame;  // the page frame's segment, 0 without one

uint8_t cmosIndex;  // the register last selected at port 70h
uint32_t count;     // the calls or ports of the section being written

// --- writing: bytes gather behind the scratch area, as much as fits, and
// go out through DOS with what lies in far memory; the position in the
// file is known, for the lengths written afterwards ---

uint32_t written;  // bytes DOS took
uint8_t stage[kStagingSize];  // what goes out next, gathered here
uint16_t staged;

[[noreturn]] void WriteFailed() {
  CaptureStage = kCaptureOff;
  WriteHandleLine(kStandardError, "VELKOR: Die Aufzeichnung konnte nicht geschrieben werden.");
  Terminate(1);
}

// A DOS call of the capture's own, which the capture does not see.
void OwnCall(Registers& r) {
  uint8_t stage = CaptureStage;
  CaptureStage = kCaptureOff;
  CallDos(r);
  CaptureStage = stage;
}

void WriteFar(uint16_t segment, uint16_t offset, uint16_t n) {
  if (n == 0) return;
  Registers r = ZeroRegisters();
  r.ax = 0x4000;
  r.bx = kStandardOutput;
  r.cx = n;
  r.ds = segment;
  r.dx = offset;
  OwnCall(r);
  // A full disk takes fewer bytes without an error.
  if (r.Carry() || r.ax != n) WriteFailed();
  written += n;
  CheckBreak();
}

FarAddress Staging() {
  FarAddress a = ScratchArea();
  a.offset = static_cast<uint16_t>(a.offset + kScratchSize);
  return a;
}

void Flush() {
  if (staged == 0) return;
  FarAddress s = Staging();
  PokeBytes(static_cast<uint32_t>(s.segment) << 16 | s.offset, stage, staged);
  WriteFar(s.segment, s.offset, staged);
  staged = 0;
}

void Put8(uint8_t v) {
  if (staged == kStagingSize) Flush();
  stage[staged++] = v;
}

// count bytes of far memory as they are.
void PutFar(uint16_t segment, uint16_t offset, uint16_t count) {
  while (count > 0) {
    if (staged == kStagingSize) Flush();
    uint16_t room = static_cast<uint16_t>(kStagingSize - staged);
    uint16_t n = count < room ? count : room;
    PeekInto(static_cast<uint32_t>(segment) << 16 | offset, stage + staged, n);
    staged = static_cast<uint16_t>(staged + n);
    offset = static_cast<uint16_t>(offset + n);
    count = static_cast<uint16_t>(count - n);
  }
}

void Put16(uint16_t v) {
  Put8(static_cast<uint8_t>(v));
  Put8(static_cast<uint8_t>(v >> 8));
}

void Put32(uint32_t v) {
  Put16(static_cast<uint16_t>(v));
  Put16(static_cast<uint16_t>(v >> 16));
}

void PutText(const uint8_t* p, uint8_t n) {
  for (uint8_t i = 0; i < n; ++i) Put8(p[i]);
}
template <unsigned Cap>
void PutText(const ShortText<Cap>& t) {
  PutText(t.ch, t.len);
}
void PutString(const char* s) {
  while (*s) Put8(static_cast<uint8_t>(*s++));
}
void PutDigits(uint32_t v, uint8_t width) { PutText(DecimalDigits(v, width)); }

uint32_t Position() { return written + staged; }

uint32_t origin;  // where the file stood when the capture began (>> appends)

// Function 42h: from the start (0), from here (1) or from the end (2);
// where it went.
uint32_t Seek(uint8_t from, uint32_t at) {
  Registers r = ZeroRegisters();
  r.ax = static_cast<uint16_t>(0x4200 | from);
  r.bx = kStandardOutput;
  r.cx = static_cast<uint16_t>(at >> 16);
  r.dx = static_cast<uint16_t>(at);
  OwnCall(r);
  if (r.Carry()) WriteFailed();
  return static_cast<uint32_t>(r.dx) << 16 | r.ax;
}

// A length or a count not known when its place went out.
void Patch(uint32_t at, uint32_t value, uint8_t bytes) {
  Flush();
  uint32_t end = written;
  Seek(0, origin + at);
  written = at;
  for (uint8_t i = 0; i < bytes; ++i, value >>= 8) Put8(static_cast<uint8_t>(value));
  Flush();
  Seek(2, 0);
  written = end;
}

// A section's tag and its length, to be set by EndSection.
uint32_t BeginSection(const char* tag) {
  PutString(tag);
  uint32_t at = Position();
  Put32(0);
  return at;
}

void EndSection(uint32_t at) { Patch(at, Position() - at - 4, 4); }

void PutRegisters(const Registers& r) {
  const uint16_t* w = &r.ax;
  for (uint8_t i = 0; i < 10; ++i) Put16(w[i]);
}

// --- the head ---

// The date and time as the head writes them, when the pass began.
void PutTime(const DosDate& d, const DosTime& t) {
  PutDigits(d.year, 4);
  const uint8_t parts[5] = {d.month, d.day, t.hour, t.minute, t.second};
  const char marks[5] = {'-', '-', ' ', ':', ':'};
  for (uint8_t i = 0; i < 5; ++i) {
    Put8(static_cast<uint8_t>(marks[i]));
    PutDigits(parts[i], 2);
  }
}

void PutHead(const DosDate& d, const DosTime& t) {
  PutString("VELKOR-Aufzeichnung 1\r\nVersion: 2.02\r\nZeit: ");
  PutTime(d, t);
  // A simulated PC names itself; a real one goes by its model byte, BIOS
  // date and DOS.
  // (MachineLine's text lasts until its next call.)
  const Text* name = MachineLine(0);
  PutString("\r\nRechner: ");
  if (name) {
    PutText(*name);
  } else {
    PutString("Aufgezeichneter PC: Modell ");
    PutText(HexByte(PeekByte(0xF000, 0xFFFE)));
    PutString("h, BIOS vom ");
    for (uint16_t i = 0xFFF5; i < 0xFFFD; ++i) Put8(PeekByte(0xF000, i));
  }
  PutString("\r\nBeschreibung: ");
  const Text* detail = MachineLine(1);
  if (detail) {
    PutText(*detail);
  } else {
    PutString("                DOS ");
    PutDigits(DosVersion / 100, 1);
    Put8('.');
    PutDigits(DosVersion % 100, 2);
  }
  PutString("\r\nProfil: ");
  name = MachineLine(0);
  const char* prefix = "Simulierter PC: ";
  uint8_t k = 0;
  while (name && k < name->len && prefix[k] && name->ch[k] == static_cast<uint8_t>(prefix[k])) ++k;
  if (name && !prefix[k]) PutText(name->ch + k, static_cast<uint8_t>(name->len - k));
  PutString("\r\nPuffer: ");
  FarAddress s = ScratchArea();
  PutText(HexWord(s.segment));
  Put8(':');
  PutText(HexWord(s.offset));
  // The program's PSP, where a replay's program goes.
  PutString("\r\nProgramm: ");
  Registers r = ZeroRegisters();
  r.ax = 0x5100;
  OwnCall(r);
  PutText(HexWord(r.bx));
  PutString("\r\n\r\n");
}

// --- the processor, as page R's probes find it ---

void PutLeaf(uint32_t leaf) {
  CpuidAnswer a = Cpuid(leaf);
  Put32(leaf);
  Put32(a.eax);
  Put32(a.ebx);
  Put32(a.ecx);
  Put32(a.edx);
  ++count;
}

void PutProcessor() {
  uint32_t at = BeginSection("CPU ");
  uint16_t status = MachineStatus();
  Put8(ProcessorClass());
  // Under the EM bit no FPU instruction is tried, as page R does.
  Put8((status & 0x0004) ? 0 : CoprocessorTest());
  Put16(status);
  Put32(ClockKhz());
  Put8(A20LineOn() ? 1 : 0);
  Put8(0);
  uint32_t leaves = Position();
  Put16(0);
  count = 0;
  if (HasCpuid()) {
    uint32_t basic = Cpuid(0).eax;
    for (uint32_t l = 0; l <= basic && l <= 1; ++l) PutLeaf(l);
    uint32_t extended = Cpuid(0x80000000).eax;
    PutLeaf(0x80000000);
    for (uint32_t l = 0x80000001; l <= extended && l <= 0x80000004; ++l) PutLeaf(l);
  }
  EndSection(at);
  Patch(leaves, count, 2);
}

// --- memory: runs of equal bytes packed, the rest as it is ---

void PackChunk(uint16_t segment, uint16_t offset, uint16_t n) {
  uint16_t same = 0;  // bytes known equal from offset on
  while (n > 0) {
    if (same >= 3) {
      // A long run goes out in runs of 130 without another look.
      uint16_t k = same < 130 ? same : 130;
      Put8(static_cast<uint8_t>(0x7D + k));
      Put8(PeekByte(segment, offset));
      offset = static_cast<uint16_t>(offset + k);
      n = static_cast<uint16_t>(n - k);
      same = static_cast<uint16_t>(same - k);
      continue;
    }
    uint16_t plain = TripleAt(segment, offset, n);
    while (plain > 0) {
      uint16_t k = plain < 128 ? plain : 128;
      Put8(static_cast<uint8_t>(k - 1));
      PutFar(segment, offset, k);
      offset = static_cast<uint16_t>(offset + k);
      n = static_cast<uint16_t>(n - k);
      plain = static_cast<uint16_t>(plain - k);
    }
    if (n == 0) break;
    same = SameBytes(segment, offset, n);
    if (same < 3) {  // changed since it was looked at (the clock, the screen)
      Put8(0);
      Put8(PeekByte(segment, offset));
      offset = static_cast<uint16_t>(offset + 1);
      n = static_cast<uint16_t>(n - 1);
      same = 0;
    }
  }
}

uint32_t regions;

void PutRegion(uint32_t at, uint32_t length) {
  ++regions;
  Put32(at);
  Put32(length);
  uint32_t packed = Position();
  Put32(0);
  uint32_t from = Position();
  while (length > 0) {
    uint16_t n = length < 0x8000 ? static_cast<uint16_t>(length) : 0x8000;
    PackChunk(static_cast<uint16_t>(at >> 4), static_cast<uint16_t>(at & 15), n);
    at += n;
    length -= n;
  }
  Patch(packed, Position() - from, 4);
}

// The peeked paragraphs from `from` up to `to`, each run of them a region.
void PutPeeked(uint32_t from, uint32_t to) {
  for (uint8_t i = 0; i < peekedCount; ++i) {
    uint32_t at = static_cast<uint32_t>(peeked[i]) << 4;
    if (at < from || at >= to) continue;
    uint8_t k = i;
    while (k + 1 < peekedCount && peeked[k + 1] == peeked[k] + 1 &&
           (static_cast<uint32_t>(peeked[k + 1]) << 4) < to)
      ++k;
    PutRegion(at, static_cast<uint32_t>(k - i + 1) << 4);
    i = k;
  }
}

uint16_t RomLength(uint16_t segment) {
  if (PeekByte(segment, 0) != 0x55 || PeekByte(segment, 1) != 0xAA) return 0;
  uint8_t blocks = PeekByte(segment, 2);
  return blocks ? static_cast<uint16_t>(blocks * 512u / 16) : 512 / 16;
}

void PutMemory() {
  uint32_t at = BeginSection("MEM ");
  uint32_t number = Position();
  Put32(0);
  regions = 0;
  if (ramEnd) PutRegion(0, ramEnd);
  PutPeeked(ramEnd, 0xB0000);
  PutRegion(0xB0000, 0x10000);
  // The ROMs at their 2 KB steps, the page frame; nothing else of the
  // adapter area but what a page read.
  for (uint32_t segment = 0xC000; segment < 0xF000;) {
    uint32_t paragraphs = RomLength(static_cast<uint16_t>(segment));
    if (!paragraphs && emsFrame && segment == emsFrame) paragraphs = 0x1000;
    if (segment + paragraphs > 0xF000) paragraphs = 0xF000 - segment;
    if (paragraphs) {
      PutRegion(segment << 4, paragraphs << 4);
      segment = (segment + paragraphs + 0x7F) & ~0x7Fu;
      continue;
    }
    PutPeeked(segment << 4, (segment + 0x80) << 4);
    segment += 0x80;
  }
  PutRegion(0xF0000, 0x10000);
  EndSection(at);
  Patch(number, regions, 4);
}

// The calls or the ports, as one more pass of the pages finds them.
void PutPass(const char* tag, uint8_t stage) {
  uint32_t at = BeginSection(tag);
  uint32_t number = Position();
  Put32(0);
  count = 0;
  CaptureStage = stage;
  ReportPass(false);
  CaptureStage = kCaptureOff;
  EndSection(at);
  Patch(number, count, 4);
}

bool IsDevice(uint16_t handle) {
  Registers r = ZeroRegisters();
  r.ax = 0x4400;
  r.bx = handle;
  CallDos(r);
  return r.Carry() || (r.dx & 0x0080) != 0;
}

}  // namespace

void CapturePeeked(uint16_t segment, uint16_t offset, uint16_t n) {
  if (n == 0) return;
  uint32_t first = (static_cast<uint32_t>(segment) << 4) + offset;
  uint32_t last = first + n - 1;
  for (uint32_t p = first >> 4; p <= last >> 4; ++p) {
    bool outside = (p >= ramEnd >> 4 && p < 0xB000) || (p >= 0xC000 && p < 0xF000);
    if (!outside) continue;
    uint8_t i = 0;
    while (i < peekedCount && peeked[i] < p) ++i;
    if (i < peekedCount && peeked[i] == p) continue;
    if (peekedCount == kMostPeeked) return;
    for (uint8_t k = peekedCount; k > i; --k) peeked[k] = peeked[k - 1];
    peeked[i] = static_cast<uint16_t>(p);
    ++peekedCount;
  }
}

void CaptureCall(const CallSeen& c) {
  if (CaptureStage != kCaptureCalls) return;
  ++count;
  Put8(c.kind);
  Put8(c.number);
  Put16(c.routine.segment);
  Put16(c.routine.offset);
  PutRegisters(c.in);
  PutRegisters(c.out);
  const Registers& in = c.in;
  // The services fill their records in the scratch area: all of it goes
  // along with a call that was given its segment.
  FarAddress s = ScratchArea();
  bool record = in.ds == s.segment || in.es == s.segment;
  Put16(record ? 1 : 0);
  if (!record) return;
  Put32((static_cast<uint32_t>(s.segment) << 4) + s.offset);
  Put16(kScratchSize);
  Flush();
  WriteFar(s.segment, s.offset, kScratchSize);
}

void CapturePortIn(uint16_t port, uint8_t value) {
  if (CaptureStage != kCapturePorts) return;
  ++count;
  Put16(port);
  Put8(port == 0x71 ? static_cast<uint8_t>(cmosIndex & 0x7F) : 0);
  Put8(value);
}

void CapturePortOut(uint16_t port, uint8_t value) {
  if (port == 0x70) cmosIndex = value;
}

void RunCapture() {
  // The pages' pass as the report makes it, with the extended pages; the
  // screen stays as DOS left it.
  ReportMode = true;
  ExtendedMode = true;
  if (IsDevice(kStandardOutput)) {
    WriteHandleLine(kStandardError,
                    "VELKOR: Eine Aufzeichnung gehört in eine Datei, etwa VELKOR /S > PC.VKS");
    Terminate(1);
  }
  // (The host runs the program again and again in one process.)
  written = 0;
  staged = 0;
  origin = Seek(1, 0);
  emsFrame = 0;
  peekedCount = 0;
  DosDate date = SystemDate();
  DosTime time = SystemTime();
  uint32_t kb = PeekWord(0x0040, 0x0013);
  ramEnd = kb < 640 ? kb * 1024 : 0xA0000;
  if (EmsDriverNamed()) {
    Registers r = CallWithAx(0x67, 0x4100);
    if (r.AH() == 0) emsFrame = r.bx;
  }
  CaptureStage = kCapturePeeks;
  ReportPass(false);
  CaptureStage = kCaptureOff;
  PutHead(date, time);
  PutProcessor();
  PutMemory();
  PutPass("CALL", kCaptureCalls);
  PutPass("PORT", kCapturePorts);
  PutString("END ");
  Put32(0);
  Flush();
  Terminate(0);
}
