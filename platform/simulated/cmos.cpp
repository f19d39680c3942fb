// The AT's real-time clock and setup memory behind ports 70h (index, written)
// and 71h (data). The clock registers show the machine's clock at the moment
// of the read, in BCD or binary and in 24- or 12-hour form as register 0Bh
// says; status register 0Ch gathers the chip's event flags between two reads;
// the rest is the setup of the profile, which the data port can change.
#include <memory>

#include "platform/simulated/addresses.h"
#include "platform/simulated/pc.h"

namespace sim {
namespace {

using cmos::kStatusA;
using cmos::kStatusB;
using cmos::kStatusC;
const uint8_t kBinaryMode = 0x04, k24Hours = 0x02, kHalted = 0x80;
// Register 0Ch: interrupt request, periodic, alarm and update-ended flags;
// register 0Bh enables the interrupts with the same bits.
const uint8_t kIrqFlag = 0x80, kEventFlags = 0x70, kPeriodicFlag = 0x40, kUpdateFlag = 0x10;

struct Cmos {
  uint8_t index = 0;
  uint8_t ram[128] = {};
  int64_t lastStatusRead = 0;  // microseconds: the flags gather from here
};

// The flags raised since the last read: the periodic flag at the rate of
// register 0Ah whether or not its interrupt is enabled, the update flag
// once a second while the clock runs. Reading clears them, as on the chip.
uint8_t ReadStatusC(Pc& pc, Cmos& chip) {
  int64_t now = pc.Now(), last = chip.lastStatusRead;
  uint8_t flags = chip.ram[kStatusC];
  uint8_t rate = chip.ram[kStatusA] & 0x0F;
  int shift = rate <= 2 ? rate + 6 : rate - 1;  // rates 1 and 2 repeat 8 and 9 on a 32 kHz base
  if (rate != 0 && now - last >= (1000000LL << shift) / 32768) flags |= kPeriodicFlag;
  if (!(chip.ram[kStatusB] & kHalted) && now / 1000000 != last / 1000000) flags |= kUpdateFlag;
  if (flags & chip.ram[kStatusB] & kEventFlags) flags |= kIrqFlag;
  chip.ram[kStatusC] = 0;
  chip.lastStatusRead = now;
  return flags;
}

bool IsClockRegister(uint8_t reg) { return reg <= 0x09 || reg == cmos::kCentury; }

uint8_t ClockRegister(Pc& pc, const Cmos& chip, uint8_t reg) {
  int64_t now = pc.Now();
  DateTime t = FromMicros(now);
  uint8_t mode = chip.ram[kStatusB];
  int value = 0;
  bool pm = false;
  switch (reg) {
    case 0x00: value = t.second; break;
    case 0x02: value = t.minute; break;
    case 0x04:
      value = t.hour;
      if (!(mode & k24Hours)) {
        pm = value >= 12;
        value = value % 12 == 0 ? 12 : value % 12;
      }
      break;
    case 0x06: value = Weekday(now) + 1; break;  // 1 = Sunday
    case 0x07: value = t.day; break;
    case 0x08: value = t.month; break;
    case 0x09: value = t.year % 100; break;
    case cmos::kCentury: value = t.year / 100; break;  // century
    default: return 0;                       // the alarm registers are not set
  }
  uint8_t b = (mode & kBinaryMode) ? static_cast<uint8_t>(value)
                                   : static_cast<uint8_t>((value / 10) << 4 | value % 10);
  return pm ? static_cast<uint8_t>(b | 0x80) : b;
}

}  // namespace

void InstallCmos(Pc& pc) {
  const CmosProfile& p = pc.profile().cmos;
  if (!p.present) return;
  auto chip = std::make_shared<Cmos>();
  uint8_t* r = chip->ram;
  r[cmos::kStatusA] = p.statusA;
  r[cmos::kStatusB] = p.statusB;
  r[cmos::kStatusC] = p.statusC;
  r[cmos::kStatusD] = p.statusD;
  r[cmos::kDiagnostic] = p.diagnostic;
  r[cmos::kShutdown] = p.shutdown;
  r[cmos::kDiskettes] = p.diskettes;
  r[cmos::kFixedDisks] = p.hardDisks;
  r[cmos::kEquipment] = p.equipment;
  r[cmos::kBaseMemory] = static_cast<uint8_t>(p.baseMemoryKb);
  r[cmos::kBaseMemory + 1] = static_cast<uint8_t>(p.baseMemoryKb >> 8);
  r[cmos::kExtendedMemory] = static_cast<uint8_t>(p.extendedMemoryKb);
  r[cmos::kExtendedMemory + 1] = static_cast<uint8_t>(p.extendedMemoryKb >> 8);
  r[cmos::kFixedDisk1Type] = p.hardDisk1Type;
  r[cmos::kFixedDisk2Type] = p.hardDisk2Type;
  r[cmos::kExtendedMemoryFound] = r[cmos::kExtendedMemory];  // as the power-on test found it
  r[cmos::kExtendedMemoryFound + 1] = r[cmos::kExtendedMemory + 1];
  // The setup's checksum over 10h to 2Dh, high byte first, as the power-on
  // test checks it; computed from the bytes as they stand, so a profile
  // changed for a test keeps a sound setup.
  unsigned sum = 0;
  for (uint8_t reg = cmos::kChecksumFrom; reg <= cmos::kChecksumTo; ++reg) sum += r[reg];
  r[cmos::kChecksum] = static_cast<uint8_t>(sum >> 8);
  r[cmos::kChecksum + 1] = static_cast<uint8_t>(sum);
  // Nothing has read the flags since the power-on test: they have gathered.
  chip->lastStatusRead = pc.Now() - pc.profile().dosSettings.secondsSinceBoot * 1000000;

  // Bit 7 of the index masks the NMI and is not part of the number.
  pc.ServePort(port::kCmosIndex, nullptr, [chip](uint8_t v) { chip->index = v & 0x7F; });
  pc.ServePort(
      port::kCmosData,
      [&pc, chip]() {
        uint8_t reg = chip->index;
        if (reg == kStatusC) return ReadStatusC(pc, *chip);
        return IsClockRegister(reg) ? ClockRegister(pc, *chip, reg) : chip->ram[reg];
      },
      [chip](uint8_t v) {
        uint8_t reg = chip->index;
        if (!IsClockRegister(reg) && reg != kStatusC && reg != cmos::kStatusD) chip->ram[reg] = v;
      });
}

}  // namespace sim
