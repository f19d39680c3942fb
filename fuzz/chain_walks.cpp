#include "fuzz/chain_walks.h"

#include "frame/state.h"
#include "fuzz/machine_ops.h"
#include "probes/dos_chains.h"
#include "probes/drives.h"

namespace fuzz {
namespace {

// More entries than any chain in the first megabyte can have without one
// coming twice.
const unsigned kEndless = 70000;
const uint16_t kVersions[] = {211, 300, 310, 330, 400, 500, 622, 700, 710};

// Where a write lands: near the list of lists, on a paragraph of the memory
// chain, anywhere, or at the top of the megabyte.
uint32_t Place(Input& in) {
  uint8_t kind = in.Byte();
  switch (kind & 3) {
    case 0: return 0x1100 + in.Byte();
    case 1: return 0x2000 + static_cast<uint32_t>(in.Word()) * 16;
    case 2: return (static_cast<uint32_t>(in.Word()) << 4 | (kind >> 4)) & 0xFFFFF;
    default: return 0xFFF00 + in.Byte();
  }
}

class Current {
 public:
  explicit Current(sim::Pc& pc) : previous_(sim::current) { sim::current = &pc; }
  ~Current() { sim::current = previous_; }

 private:
  sim::Pc* previous_;
};

}  // namespace

std::string RunChainWalks(const uint8_t* data, size_t size) {
  Input in(data, size);
  const std::vector<sim::Profile>& profiles = sim::AllProfiles();
  sim::VirtualClock clock(kStart);
  sim::Pc pc(profiles[in.Byte() % profiles.size()], clock);
  Current current(pc);
  DosVersion = kVersions[in.Byte() % (sizeof kVersions / sizeof kVersions[0])];
  while (!in.Done()) {
    uint32_t at = Place(in);
    uint8_t n = static_cast<uint8_t>(in.Byte() % 32);
    for (uint8_t i = 0; i < n; ++i) pc.Store8((at + i) & 0xFFFFF, in.Byte());
  }
  pc.readsPastMegabyte = 0;
  MemoryWalk w;
  StartMemoryWalk(w);
  MemoryBlock b;
  unsigned blocks = 0;
  while (NextMemoryBlock(w, b)) {
    if (++blocks > kEndless) return "the memory walk does not end";
    OwnerNameOf(b);
  }
  DeviceWalk d;
  StartDeviceWalk(d);
  DeviceDriver driver;
  unsigned drivers = 0;
  while (NextDeviceDriver(d, driver)) {
    if (++drivers > kEndless) return "the device walk does not end";
    if (drivers < 64) DriverOwnerName(driver.header);
  }
  uint8_t letters = DriveLetterCount();
  for (uint8_t drive = 0; drive < letters; ++drive) DriveKindOf(drive);
  if (pc.readsPastMegabyte) return "a walk read past the first megabyte";
  return "";
}

}  // namespace fuzz
