// Interrupt 1Ah, the BIOS's time of day: the tick count of the data area on
// every PC, and on an AT the clock chip's time and date in BCD.
#include "platform/simulated/addresses.h"
#include "platform/simulated/pc.h"

namespace sim {
namespace {

uint8_t Bcd(int v) { return static_cast<uint8_t>((v / 10) << 4 | v % 10); }

void Succeed(Registers& r) { r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag); }

}  // namespace

void InstallTimeBios(Pc& pc) {
  pc.HookInterrupt(0x1A, [&pc](Registers& r) {
    bool clockChip = pc.profile().cmos.present;
    switch (r.AH()) {
      case 0x00:  // ticks since midnight; reading clears the midnight flag
        r.cx = pc.Read16(bda::kTickCount + 2);
        r.dx = pc.Read16(bda::kTickCount);
        r.SetAL(pc.Read8(bda::kMidnightFlag));
        pc.Write8(bda::kMidnightFlag, 0);
        break;
      case 0x02:
      case 0x04: {
        if (!clockChip) break;  // an XT BIOS has neither function
        DateTime t = FromMicros(pc.Now());
        if (r.AH() == 0x02) {
          r.SetCH(Bcd(t.hour));
          r.SetCL(Bcd(t.minute));
          r.SetDH(Bcd(t.second));
          r.SetDL(0x00);  // no daylight saving
        } else {
          r.SetCH(Bcd(t.year / 100));
          r.SetCL(Bcd(t.year % 100));
          r.SetDH(Bcd(t.month));
          r.SetDL(Bcd(t.day));
        }
        Succeed(r);
        break;
      }
      default:
        break;  // setting the time is not offered: the registers come back
    }
  });
}

}  // namespace sim
