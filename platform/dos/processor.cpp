// The processor's tests on the real PC. Start-up has refused everything
// before the 80386, so the flags tell the rest: AC for the 80486, ID for
// CPUID. The coprocessor tests use only the no-wait forms and a preset
// status word; the caller has read the EM bit before (else they trap).
#include "platform/dos/dos.h"

namespace {

// Whether a bit of EFLAGS can be changed; EFLAGS is given back as it was.
// The stack is aligned for the double words, as with AC set an unaligned
// push faults under a monitor that switched alignment checks on.
bool FlagToggles(uint32_t bit) {
  // No interrupt in between: its handler would run with AC set.
  InterruptsHeld held;
  uint32_t changed;
  asm volatile(
      "movl %%esp, %%edx\n\t"
      "andl $-4, %%esp\n\t"
      "pushfl\n\t"
      "popl %%eax\n\t"
      "movl %%eax, %%ecx\n\t"
      "xorl %1, %%eax\n\t"
      "pushl %%eax\n\t"
      "popfl\n\t"
      "pushfl\n\t"
      "popl %%eax\n\t"
      "pushl %%ecx\n\t"
      "popfl\n\t"
      "movl %%edx, %%esp\n\t"
      "xorl %%ecx, %%eax\n\t"
      "andl %1, %%eax"
      : "=&a"(changed)
      : "r"(bit)
      : "ecx", "edx", "cc", "memory");
  return changed != 0;
}

// Timer ticks (0040h:006Ch) come 1193182 / 65536 times a second.
const uint32_t kTickMicroseconds = 54925;

// Cycles per tick as kHz, without a 64-bit division.
uint32_t KhzOf(uint32_t cyclesPerTick) {
  return cyclesPerTick / kTickMicroseconds * 1000 + cyclesPerTick % kTickMicroseconds * 1000 / kTickMicroseconds;
}

// The clock's last figure and, for the time-stamp counter, where its next
// span starts: a tick and the counter's low half, read at the first call
// after that tick's edge. lastTick is the tick the previous call saw.
uint32_t measuredKhz, originStamp;
uint16_t originTick, lastTick;
const uint16_t kSpanTicks = 18;  // about a second

}  // namespace

uint8_t ProcessorClass() {
  if (!FlagToggles(1ul << 18)) return kCpu80386;
  if (!FlagToggles(1ul << 21)) return kCpu80486;
  return kCpuCpuid;
}

CpuidAnswer Cpuid(uint32_t leaf) {
  CpuidAnswer a;
  asm volatile("cpuid" : "=a"(a.eax), "=b"(a.ebx), "=c"(a.ecx), "=d"(a.edx) : "a"(leaf), "c"(0));
  return a;
}

uint16_t MachineStatusWord() {
  uint16_t w;
  asm volatile("smsw %0" : "=r"(w));
  return w;
}

uint8_t CoprocessorTest() {
  // FNINIT leaves a zero status word and control word 037Fh behind where a
  // coprocessor answers; without one the preset words stay.
  volatile uint16_t status = 0x5A5A, control = 0x5A5A;
  asm volatile("fninit\n\tfnstsw %0" : "+m"(status));
  if ((status & 0xFF) != 0) return 0;
  asm volatile("fnstcw %0" : "+m"(control));
  if ((control & 0x103F) != 0x003F) return 0;
  // 1 / 0 is infinity; the 8087 and 80287 see +inf and -inf as equal
  // (projective), the 80387 on does not (affine).
  uint16_t sw;
  asm volatile(
      "fld1\n\t"
      "fldz\n\t"
      ".byte 0xDE, 0xF9\n\t"  // FDIVP ST(1), ST: 1 / 0
      "fld %%st(0)\n\t"
      "fchs\n\t"
      "fcompp\n\t"
      "fnstsw %0\n\t"
      "fninit"
      : "=a"(sw));
  return (sw & 0x4000) ? 1 : 2;
}

uint32_t MeasureClockKhz(uint8_t processorClass, bool timeStamp) {
  // With interrupts held off or the timer's line masked at the PIC the
  // tick stands still: no measurement then.
  uint16_t flags;
  asm volatile("pushfw\n\tpopw %0" : "=r"(flags));
  if (!(flags & 0x0200) || (PortIn(0x21) & 0x01)) return 0;
  // Page R calls this on every cycle, so only the first call waits for
  // the tick. After it the time-stamp counter is read across calls: at the
  // first call after a tick's edge (the previous call saw the tick before),
  // a second after the span's start, which is off by no more than a
  // cycle. Without the counter the loop runs again a second on.
  // FS stays at the BIOS data area for the loop below.
  uint16_t tick;
  asm volatile("pushw $0x40\n\tpopw %%fs\n\tmovw %%fs:0x6C, %0" : "=r"(tick));
  uint16_t span = static_cast<uint16_t>(tick - originTick);
  bool edge = tick == static_cast<uint16_t>(lastTick + 1);
  lastTick = tick;
  uint32_t cycles;
  if (measuredKhz && (timeStamp || span < kSpanTicks)) {
    if (!timeStamp || !edge || span < kSpanTicks) return measuredKhz;
    uint32_t stamp;
    asm volatile("rdtsc" : "=a"(stamp) : : "edx");
    cycles = (stamp - originStamp) / span;
    originTick = tick;
    originStamp = stamp;
    // A longer span may have missed its edge, or its low half wrapped.
    if (span >= kSpanTicks + 6) return measuredKhz;
  } else {
    // From one tick's edge to the next: by the time-stamp counter, or by
    // the rounds of a loop that watches the tick, each of a known cost.
    // Every wait gives up after 2^31 rounds all the same.
    uint32_t start = 0, end = 0, rounds;
    volatile uint8_t byStamp = timeStamp;
    asm volatile(
        "movl $0x7FFFFFFF, %%ecx\n"
        "1:\n\t"
        "cmpw %%fs:0x6C, %%bx\n\t"
        "jne 2f\n\t"
        "decl %%ecx\n\t"
        "jnz 1b\n"
        "2:\n\t"
        "movw %%fs:0x6C, %%bx\n\t"
        "movl $0x7FFFFFFF, %%ecx\n\t"
        "cmpb $0, %4\n\t"
        "je 4f\n\t"
        "rdtsc\n\t"
        "movl %%eax, %%esi\n"
        "3:\n\t"
        "cmpw %%fs:0x6C, %%bx\n\t"
        "jne 5f\n\t"
        "decl %%ecx\n\t"
        "jnz 3b\n"
        "5:\n\t"
        "rdtsc\n\t"
        "movl %%eax, %%edi\n\t"
        "jmp 7f\n"
        "4:\n\t"
        "xorl %%ecx, %%ecx\n"
        "6:\n\t"
        "incl %%ecx\n\t"
        "js 7f\n\t"
        "cmpw %%fs:0x6C, %%bx\n\t"
        "je 6b\n"
        "7:\n\t"
        "movw %%fs:0x6C, %%bx"
        : "+S"(start), "+D"(end), "=&c"(rounds), "+b"(tick)
        : "m"(byStamp)
        : "eax", "edx", "cc", "memory");
    originTick = lastTick = tick;
    originStamp = end;
    // Cycles of a round: INC, the untaken JS, CMP with memory, the taken JE.
    cycles = timeStamp ? end - start : rounds * (processorClass == kCpu80386 ? 18 : 9);
  }
  measuredKhz = KhzOf(cycles);
  return measuredKhz;
}

bool A20LineOn() {
  // FFFFh:0500h is 0000h:04F0h (the applications' area) when the line is
  // off: where both read the same, a changed low byte shows whether it is.
  InterruptsHeld held;
  uint8_t low = PeekByte(0, 0x04F0);
  if (PeekByte(0xFFFF, 0x0500) != low) return true;
  PokeByte(0, 0x04F0, static_cast<uint8_t>(~low));
  bool wraps = PeekByte(0xFFFF, 0x0500) == static_cast<uint8_t>(~low);
  PokeByte(0, 0x04F0, low);
  return !wraps;
}
