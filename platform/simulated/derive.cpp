// Everything VELKOR can read of a machine, derived from its description in
// one place, so two facts about the same hardware cannot disagree: the
// equipment word and the CMOS count the same drives, the media state
// bytes and the diskette table belong to the drives CMOS names, the start
// mode belongs to the adapter, and the BIOS functions to the BIOS class.
#include <algorithm>

#include "platform/simulated/addresses.h"
#include "platform/simulated/profile.h"

// The build writes it from VELKOR.EXE (scripts/velkor_size.cmake); a build
// without the DOS program (the fuzz targets) takes a figure near it.
#if __has_include("velkor_size.h")
#include "velkor_size.h"
#else
#define VELKOR_EXE_PARAGRAPHS 0x1900
#define VELKOR_EXE_PAGE_PARAGRAPHS 0x1910
#endif

namespace sim {

const uint16_t kVelkorParagraphs = VELKOR_EXE_PARAGRAPHS;
const uint16_t kVelkorPageParagraphs = VELKOR_EXE_PAGE_PARAGRAPHS;
namespace {

bool IsAt(BiosClass c) { return c == BiosClass::kAt || c == BiosClass::kEnhancedAt; }
bool EgaOrVga(Adapter a) { return a == Adapter::kEga || a == Adapter::kVga; }

// A drive type as CMOS 10h names it, the diskette table DOS keeps for it,
// and the media state an AT BIOS records once a diskette of the drive's own
// kind has been read (bits 7-6 data rate, bit 4 established, bits 2-0 the
// media in the drive; 7 = 720 KB or 1.44 MB).
struct DriveFacts {
  uint8_t cmosType, sectorsPerTrack, gap, formatGap, media;
};
DriveFacts FactsOf(DriveType t) {
  switch (t) {
    case DriveType::k360Kb: return {1, 9, 0x2A, 0x50, 0x93};
    case DriveType::k1200Kb: return {2, 15, 0x1B, 0x54, 0x15};
    case DriveType::k720Kb: return {3, 9, 0x2A, 0x50, 0x97};
    case DriveType::k1440Kb: return {4, 18, 0x1B, 0x6C, 0x17};
  }
  return {0, 0, 0, 0, 0};
}

uint8_t ValidCount(const std::array<uint16_t, 4>& table) {
  return static_cast<uint8_t>(std::count_if(table.begin(), table.end(), [](uint16_t a) { return a != 0; }));
}

bool MonochromeDisplay(const VideoDescription& v) {
  return v.adapter == Adapter::kMda || (EgaOrVga(v.adapter) && v.monitor == Monitor::kMonochrome);
}

uint16_t EquipmentWord(const Machine& m) {
  uint16_t w = 0;
  size_t drives = m.diskettes.size();
  if (drives != 0) w |= static_cast<uint16_t>(0x0001 | ((drives - 1) << 6));
  if (m.coprocessor) w |= 0x0002;
  if (m.mousePort) w |= 0x0004;
  // An EGA or VGA BIOS puts the mode it starts in where the mainboard's
  // switches had 00: 80x25 colour or monochrome.
  w |= MonochromeDisplay(m.video) ? 0x0030 : 0x0020;
  w |= static_cast<uint16_t>(ValidCount(m.ports.serial) << 9);
  if (m.gamePort) w |= 0x1000;
  int printers = m.quirks.printerCount >= 0 ? m.quirks.printerCount : ValidCount(m.ports.parallel);
  w |= static_cast<uint16_t>(std::min(printers, 3) << 14);
  return w;
}

BiosProfile DeriveBios(const Machine& m) {
  BiosProfile b;
  b.modelByte = m.modelByte;
  b.date = m.biosDate;
  b.equipment = EquipmentWord(m);
  // The BIOS keeps its extended data area at the top of base memory and
  // names it in the fourth printer word; its configuration table says so.
  b.baseMemoryKb = static_cast<uint16_t>(m.memory.baseKb - m.memory.ebdaKb);
  if (m.memory.ebdaKb != 0) {
    b.ebdaSegment = static_cast<uint16_t>(b.baseMemoryKb * 64u);
    b.ebdaKb = m.memory.ebdaKb;
  }
  if (!m.rom.configuration.empty()) {
    b.configuration = {static_cast<uint8_t>(m.rom.configuration.size() + 1), 0x00, m.modelByte};
    b.configuration.insert(b.configuration.end(), m.rom.configuration.begin(), m.rom.configuration.end());
    if (b.configuration.size() > 5) {
      b.configuration[5] = static_cast<uint8_t>(b.configuration[5] & ~0x04);
      if (m.memory.ebdaKb != 0) b.configuration[5] |= 0x04;
    }
    b.configurationAt = m.rom.configurationAt;
  }
  b.waitService = IsAt(m.biosClass);
  b.fixedDisks = static_cast<uint8_t>(m.fixedDisks.size());
  b.resetJump = m.rom.resetJump;
  b.lastRomByte = m.rom.lastByte;
  b.dummyHandler = m.rom.dummyHandler;
  b.romCode = m.rom.code;
  // A PC or XT has no second interrupt controller, so no vectors 70h-77h.
  b.dummyVectors.clear();
  for (const auto& range : m.rom.dummyVectors)
    if (IsAt(m.biosClass) || range.first < 0x70) b.dummyVectors.push_back(range);
  return b;
}

VideoProfile DeriveVideo(const Machine& m) {
  const VideoDescription& d = m.video;
  VideoProfile v;
  bool mono = MonochromeDisplay(d);
  v.mode = mono ? 7 : 3;
  v.egaVga = EgaOrVga(d.adapter);
  switch (d.adapter) {
    case Adapter::kMda: v.characterHeight = 14; break;
    case Adapter::kCga: v.characterHeight = 8; break;
    case Adapter::kEga: v.characterHeight = 14; break;
    case Adapter::kVga: v.characterHeight = 16; break;
  }
  // Only an EGA or VGA decodes A0000h up; the monochrome card B0000h, the
  // CGA B8000h.
  if (d.adapter == Adapter::kMda) v.absentMemory = {{0xA0000, 0xAFFFF}, {0xB8000, 0xBFFFF}};
  if (d.adapter == Adapter::kCga) v.absentMemory = {{0xA0000, 0xB7FFF}};
  if (v.egaVga) {
    unsigned banks = std::max(1u, std::min(4u, d.memoryKb / 64u));
    v.egaInfo = static_cast<uint8_t>(((banks - 1) << 5) | (mono ? 0x02 : 0x00));
    v.egaSwitches = static_cast<uint8_t>((d.featureBits << 4) | (mono ? 0x0B : 0x09));
    v.savePointerOffset = d.savePointerOffset;
  }
  if (d.adapter == Adapter::kVga) {  // only a VGA BIOS has function 1A00h and 0489h
    v.displayCombination = mono ? 0x07 : 0x08;
    v.combinationClearsAh = d.combinationSetsAx;
    v.vgaFlags = static_cast<uint8_t>(0x11 | (d.displaySwitching ? 0x40 : 0x00) | (mono ? 0x04 : 0x00));
    v.combinationIndex = 0x0B;
  }
  return v;
}

CmosProfile DeriveCmos(const Machine& m) {
  CmosProfile c;
  c.present = IsAt(m.biosClass);
  uint8_t a = m.diskettes.size() > 0 ? FactsOf(m.diskettes[0]).cmosType : 0;
  uint8_t b = m.diskettes.size() > 1 ? FactsOf(m.diskettes[1]).cmosType : 0;
  c.diskettes = static_cast<uint8_t>(a << 4 | b);
  // Types 1 to 14 fit the nibble; the others are 0Fh there and whole in 19h/1Ah.
  uint8_t disk[2] = {0, 0}, extended[2] = {0, 0};
  for (size_t i = 0; i < m.fixedDisks.size() && i < 2; ++i) {
    uint8_t t = m.fixedDisks[i];
    disk[i] = t < 15 ? t : 0x0F;
    if (t >= 15) extended[i] = t;
  }
  c.hardDisks = static_cast<uint8_t>(disk[0] << 4 | disk[1]);
  c.hardDisk1Type = extended[0];
  c.hardDisk2Type = extended[1];
  uint8_t equipment = 0;
  size_t drives = m.diskettes.size();
  if (drives != 0) equipment = static_cast<uint8_t>(0x01 | ((drives - 1) << 6));
  if (m.coprocessor) equipment |= 0x02;
  // Bits 5-4: the primary display, 00 for an adapter with a BIOS of its own.
  if (m.video.adapter == Adapter::kCga) equipment |= 0x20;
  if (m.video.adapter == Adapter::kMda) equipment |= 0x30;
  c.equipment = m.quirks.cmosEquipment >= 0 ? static_cast<uint8_t>(m.quirks.cmosEquipment) : equipment;
  c.baseMemoryKb = m.memory.baseKb;
  c.extendedMemoryKb = m.memory.extendedKb;
  return c;
}

MemoryProfile DeriveMemory(const Machine& m) {
  const MemoryDescription& d = m.memory;
  MemoryProfile p;
  p.ems = d.ems;
  p.emsStatus = d.emsStatus;
  p.emsTotalPages = d.emsTotalPages;
  p.emsFreePages = d.emsFreePages;
  p.emsVersion = d.emsVersion;
  p.emsPageFrame = d.emsPageFrame;
  p.xms = d.xms;
  p.xmsVersion = d.xmsVersion;
  p.xmsRevision = d.xmsRevision;
  p.xmsHma = d.xmsHma;
  p.extendedSizeService = IsAt(m.biosClass);
  // HIMEM takes interrupt 15h function 88h over and answers that no
  // extended memory is left; without it the BIOS answers what CMOS holds.
  p.extendedKb = d.xms ? 0 : d.extendedKb;
  return p;
}

// DOS's memory when VELKOR runs: DOS's block with the drivers loaded low,
// the shell and its environment, the resident programs loaded low, VELKOR's
// environment and its own block, and the free rest up to interrupt 12h's
// size. With upper memory blocks the last paragraph below that size holds
// the link block that starts the upper chain, with what was loaded high.
ArenaProfile DeriveArena(const Machine& m) {
  const DosSettingsProfile& s = m.dosSettings;
  ArenaProfile a;
  bool named = m.dos.major >= 4;
  bool upper = m.memory.upperParagraphs != 0;
  uint16_t top = static_cast<uint16_t>((m.memory.baseKb - m.memory.ebdaKb) * 64u);  // below the EBDA
  uint16_t segment = s.firstBlock;
  auto add = [&](uint16_t owner, uint16_t size, const std::string& name) {
    a.blocks.push_back({segment, 'M', owner, size, named ? name : std::string()});
    segment = static_cast<uint16_t>(segment + size + 1);
  };
  auto program = [&](uint16_t size, const std::string& name) {
    uint16_t psp = static_cast<uint16_t>(segment + 1);
    add(psp, size, name);
    return psp;
  };
  auto endChain = [&](uint16_t end) {
    add(0, static_cast<uint16_t>(end - segment - 1), "");
    a.blocks.back().kind = 'Z';
  };

  // Without upper memory blocks DOS loads the high ones low.
  auto low = [upper](const LoadedProgram& p) { return !p.high || !upper; };
  uint16_t system = s.systemParagraphs;
  for (const LoadedProgram& d : s.drivers)
    if (low(d)) system = static_cast<uint16_t>(system + d.paragraphs);
  // The drivers' headers stand inside DOS's block (addresses.h), DOSBox's
  // manager in a place of its own.
  a.emsDriverSegment = m.memory.emsDriverSegment != 0 ? m.memory.emsDriverSegment
                       : m.memory.ems                 ? driver::kEmsSegment
                                                      : 0;
  add(0x0008, system, "SD");
  if (s.holeParagraphs != 0) add(0, s.holeParagraphs, "");
  a.shellPsp = s.shellPsp != 0 ? s.shellPsp : program(s.shellParagraphs, "COMMAND");
  a.shellEnvironment = static_cast<uint16_t>(segment + 1);
  add(a.shellPsp, s.shellEnvironmentParagraphs, "");
  for (const LoadedProgram& r : s.residents)
    if (low(r)) a.residentPsps.push_back(program(r.paragraphs, r.name));
  a.programEnvironment = static_cast<uint16_t>(segment + 1);
  a.programPsp = static_cast<uint16_t>(a.programEnvironment + s.programEnvironmentParagraphs + 1);
  add(a.programPsp, s.programEnvironmentParagraphs, "");
  program(m.quirks.loaderWholePages ? kVelkorPageParagraphs : kVelkorParagraphs, "VELKOR");
  endChain(upper ? static_cast<uint16_t>(top - 1) : top);
  a.upperFrom = a.blocks.size();
  if (!upper) return a;

  // The link block, DOS's own, spans the adapters' memory up to the upper blocks.
  a.blocks.push_back({static_cast<uint16_t>(top - 1), 'M', 0x0008,
                      static_cast<uint16_t>(m.memory.upperSegment - top), named ? "SC" : ""});
  segment = m.memory.upperSegment;
  for (const LoadedProgram& d : s.drivers)
    if (!low(d)) add(0x0008, d.paragraphs, d.name);
  for (const LoadedProgram& r : s.residents)
    if (!low(r)) a.residentPsps.push_back(program(r.paragraphs, r.name));
  endChain(static_cast<uint16_t>(m.memory.upperSegment + m.memory.upperParagraphs));
  return a;
}

KeyboardProfile DeriveKeyboard(const Machine& m) {
  KeyboardProfile k;
  k.kind = static_cast<uint8_t>(m.keyboard.kind);
  // Only the BIOSes made with the enhanced keyboard switch Num Lock on at
  // start; before it the cursor keys share the keypad and it stays off.
  k.numLock = m.keyboard.numLock && m.keyboard.kind == KeyboardKind::kEnhanced;
  k.acknowledged = m.keyboard.acknowledged;
  k.extendedFunctions = m.biosClass == BiosClass::kEnhancedAt;
  k.extShift = m.keyboard.extShift;
  return k;
}

DisketteProfile DeriveDiskette(const Machine& m) {
  DisketteProfile d;
  bool at = IsAt(m.biosClass);
  d.controller = at && m.combinedController ? 0x01 : 0x00;
  // Only an AT BIOS keeps media state bytes.
  d.mediaA = at && m.diskettes.size() > 0 ? FactsOf(m.diskettes[0]).media : 0;
  d.mediaB = at && m.diskettes.size() > 1 ? FactsOf(m.diskettes[1]).media : 0;
  d.parameters = {};
  if (m.diskettes.empty()) return d;  // DOS copies a table for drives it has
  if (!m.dos.copiesDisketteTable) d.at = {0xF000, 0xEFC7};  // the BIOS's table, in the ROM
  // The BIOS's table with the sector count and gaps of the largest drive,
  // as DOS sets them; the head settle time as DOS sets it, 15 ms.
  DriveFacts largest = FactsOf(m.diskettes[0]);
  for (DriveType t : m.diskettes)
    if (FactsOf(t).sectorsPerTrack > largest.sectorsPerTrack) largest = FactsOf(t);
  d.parameters = {static_cast<uint8_t>(at ? 0xDF : 0xCF),
                  0x02,
                  0x25,
                  0x02,
                  largest.sectorsPerTrack,
                  largest.gap,
                  0xFF,
                  largest.formatGap,
                  0xF6,
                  0x0F,
                  static_cast<uint8_t>(at ? 0x08 : 0x04)};
  return d;
}

// What page R's tests find. CPUID's FPU bit follows the coprocessor, as
// the equipment word's does; a 386 or later with EMM386 runs DOS in
// virtual-8086 mode (SMSW bit 0); the 387 and the 486 set ET (bit 4).
ProcessorProfile DeriveProcessor(const Machine& m) {
  const ProcessorDescription& d = m.processorDetails;
  ProcessorProfile p;
  static const uint8_t kClasses[] = {kCpu8088,  kCpu8086,  kCpuV20,   kCpuV30,  kCpu80188,
                                     kCpu80186, kCpu80286, kCpu80386, kCpu80486};
  p.cls = d.vendor.empty() ? kClasses[static_cast<int>(m.processor)] : static_cast<uint8_t>(kCpuCpuid);
  bool at386 = m.processor >= Processor::k80386;
  p.coprocessorTest = !m.coprocessor ? 0 : at386 ? 2 : 1;
  p.statusWord = m.processor == Processor::k80286 ? 0xFFF0 : 0x0000;
  if (at386 && (m.coprocessor || m.processor == Processor::k80486)) p.statusWord |= 0x0010;
  if (d.emulatedFpu) p.statusWord |= 0x0004;
  if (at386 && m.memory.ems && !m.quirks.emsWithoutMonitor) p.statusWord |= 0x0001;
  if (m.processor < Processor::k80286) p.statusWord = 0;
  if (m.quirks.statusWord >= 0) p.statusWord = static_cast<uint16_t>(m.quirks.statusWord);
  p.clockKhz = d.clockKhz;
  p.a20 = m.dosSettings.high && m.dos.major >= 5;  // HIMEM leaves it off unless DOS lives above 1 MB
  p.dosInHma = p.a20 || (m.quirks.hmaClaimed && m.dos.major >= 5);
  if (p.cls == kCpuCpuid) {
    auto word = [&](const std::string& t, size_t at) {
      uint32_t w = 0;
      for (size_t i = 0; i < 4; ++i)
        w |= static_cast<uint32_t>(at + i < t.size() ? static_cast<uint8_t>(t[at + i]) : 0) << (8 * i);
      return w;
    };
    p.cpuid.push_back({0, CpuidAnswer{1, word(d.vendor, 0), word(d.vendor, 8), word(d.vendor, 4)}});
    p.cpuid.push_back({1, CpuidAnswer{d.signature, 0, d.features2, d.features | (m.coprocessor ? 1u : 0u)}});
    if (!d.brand.empty()) {
      p.cpuid.push_back({0x80000000u, CpuidAnswer{0x80000004u, 0, 0, 0}});
      for (uint32_t i = 0; i < 3; ++i) {
        size_t at = 16 * i;
        p.cpuid.push_back({0x80000002u + i, CpuidAnswer{word(d.brand, at), word(d.brand, at + 4),
                                                        word(d.brand, at + 8), word(d.brand, at + 12)}});
      }
    }
  }
  return p;
}

// DOS's chain after NUL: the drivers of CONFIG.SYS, the last loaded first
// (each goes in behind NUL), then DOS's own devices.
std::vector<DeviceHeader> DeriveDevices(const Machine& m) {
  std::vector<DeviceHeader> chain;
  auto add = [&chain](uint16_t segment, uint16_t offset, uint16_t attribute, std::string name) {
    name.resize(8, ' ');
    chain.push_back({{segment, offset}, attribute, name});
  };
  if (m.quirks.shortDeviceChain) {
    add(driver::kDosDevices, 0, 0x8013, "CON");
    return chain;
  }
  bool drivers = m.dos.major >= 4;  // DOS 3's machines here load none
  if (drivers && m.resident.cdRomDrives) add(driver::kCdRomSegment, 0, 0xC800, "MSCD001");
  if (drivers && m.resident.ansiSys) add(driver::kAnsiSegment, 0, 0x8013, "CON");
  if (drivers && m.memory.ems) add(driver::kEmsSegment, 0, 0xC000, "EMMXXXX0");
  if (drivers && m.memory.xms) add(driver::kXmsSegment, 0, 0xA000, "XMSXXXX0");
  int units = static_cast<int>(std::count_if(m.dosSettings.drives.begin(), m.dosSettings.drives.end(),
                                             [](char k) { return k == 'r' || k == 'w' || k == 'f'; }));
  struct Own {
    const char* name;
    uint16_t attribute;
  };
  const Own own[] = {{"CON", 0x8013}, {"AUX", 0x8000}, {"PRN", 0xA0C0}, {"CLOCK$", 0x8008}, {"", 0x0842},
                     {"COM1", 0x8000}, {"LPT1", 0xA0C0}, {"LPT2", 0xA0C0}, {"LPT3", 0xA0C0},
                     {"COM2", 0x8000}, {"COM3", 0x8000}, {"COM4", 0x8000}};
  uint16_t offset = 0;
  for (const Own& d : own) {
    std::string name = d.name;
    if (d.attribute == 0x0842) name = std::string(1, static_cast<char>(units)) + std::string(7, '\0');
    add(driver::kDosDevices, offset, d.attribute, name);
    offset = static_cast<uint16_t>(offset + 18);
  }
  return chain;
}

// Clusters of 36h for a drive of totalKb: the fewest sectors a cluster that
// keep the count below 65525, at most 64 of them; a larger drive is
// counted as 36h counts it, at 65535 clusters of 64 sectors.
std::vector<DriveProfile> DeriveDrives(const Machine& m) {
  const DosSettingsProfile& s = m.dosSettings;
  std::vector<DriveProfile> drives;
  size_t letters = std::max<size_t>(s.lastDrive, s.drives.size());
  for (size_t i = 0; i < letters; ++i) {
    DriveProfile d;
    d.kind = i < s.drives.size() ? s.drives[i] : '-';
    if (d.kind == 'f' || d.kind == 'n' || d.kind == 'c') {
      DosSettingsProfile::Space space = i < s.driveSpace.size() ? s.driveSpace[i] : DosSettingsProfile::Space{};
      if (space.totalKb == 0) space = {20480, 10240, space.notReady};
      d.notReady = space.notReady;
      d.bytesPerSector = d.kind == 'c' ? 2048 : 512;
      uint32_t sectorKb = d.bytesPerSector / 1024u;
      uint64_t sectors = d.kind == 'c' ? space.totalKb / sectorKb : space.totalKb * 2ull;
      uint64_t freeSectors = d.kind == 'c' ? space.freeKb / sectorKb : space.freeKb * 2ull;
      uint32_t spc = 1;
      while (spc < 64 && sectors / spc >= 65525) spc *= 2;
      d.sectorsPerCluster = static_cast<uint16_t>(spc);
      d.totalClusters = static_cast<uint16_t>(std::min<uint64_t>(sectors / spc, 65535));
      d.freeClusters = static_cast<uint16_t>(std::min<uint64_t>(freeSectors / spc, 65535));
      d.extendedSectorsPerCluster = d.kind == 'c' ? 1 : 8;
      d.extendedTotalClusters = static_cast<uint32_t>(sectors / d.extendedSectorsPerCluster);
      d.extendedFreeClusters = static_cast<uint32_t>(freeSectors / d.extendedSectorsPerCluster);
    }
    drives.push_back(d);
  }
  return drives;
}

// 13h 08h's geometry: the description's, or the standard table's types.
std::vector<DiskGeometry> DeriveDisks(const Machine& m) {
  std::vector<DiskGeometry> disks;
  for (size_t i = 0; i < m.fixedDisks.size(); ++i) {
    DiskGeometry g;
    if (i < m.diskGeometry.size()) g = m.diskGeometry[i];
    else if (m.fixedDisks[i] == 1) g = {306, 4, 17};
    else if (m.fixedDisks[i] == 2) g = {615, 4, 17};
    if (g.cylinders == 0) break;  // 13h 08h counts the disks it knows, from the first on
    g.cylinders = std::min<uint16_t>(g.cylinders, 1024);
    if (g.sectorCount == 0) g.sectorCount = static_cast<uint64_t>(g.cylinders) * g.heads * g.sectors;
    disks.push_back(g);
  }
  return disks;
}

}  // namespace

Profile Derive(const Machine& m) {
  Profile p;
  p.name = m.name;
  p.description = m.description;
  p.machine = m;
  p.bios = DeriveBios(m);
  p.video = DeriveVideo(m);
  p.cmos = DeriveCmos(m);
  p.dos = m.dos;
  p.ports = m.ports;
  p.memory = DeriveMemory(m);
  p.dosSettings = m.dosSettings;
  p.arena = DeriveArena(m);
  p.keyboard = DeriveKeyboard(m);
  p.diskette = DeriveDiskette(m);
  p.mouse = m.mouse;
  p.resident = m.resident;
  // An 8088 or 8086 reads FLAGS bits 12-15 as 1.
  p.devices = DeriveDevices(m);
  p.drives = DeriveDrives(m);
  p.disks = DeriveDisks(m);
  p.cpu.flags = static_cast<uint16_t>((m.processor < Processor::k80286 ? 0xF202 : 0x0202) | m.quirks.extraFlags);
  p.processor = DeriveProcessor(m);
  if (m.video.adapter == Adapter::kVga) p.vbe = m.video.vbe;
  return p;
}

const std::vector<Profile>& AllProfiles() {
  static const std::vector<Profile> profiles = [] {
    std::vector<Profile> all;
    for (const Machine& m : AllMachines()) all.push_back(Derive(m));
    return all;
  }();
  return profiles;
}

const Profile& DefaultProfile() { return AllProfiles().front(); }

const Profile* FindProfile(const std::string& name) {
  for (const Profile& p : AllProfiles())
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace sim
