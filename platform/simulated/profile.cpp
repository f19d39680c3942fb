#include "platform/simulated/profile.h"

namespace sim {
namespace {

// One function per machine; each device group starts from its defaults
// (profile.h), so a new group only adds lines where a machine differs.
Profile VgaAt() {
  Profile p;
  p.name = "vga-at";
  p.description = "AT mit VGA, DOS 6.22, deutsche Ländereinstellung";
  p.bios.modelByte = 0xFC;
  p.bios.date = "06/10/92";
  p.bios.equipment = 0x4463;  // 2 diskettes, coprocessor, 80x25 colour, 2 COM, 1 LPT
  p.bios.baseMemoryKb = 640;
  p.bios.waitService = true;
  p.video.mode = 3;
  p.video.egaVga = true;
  p.video.characterHeight = 16;
  p.video.egaInfo = 0x60;
  p.video.egaSwitches = 0xF9;  // colour monitor switches, feature bits set
  p.video.displayCombination = 0x08;
  p.video.vgaFlags = 0x11;  // VGA active, 400 lines
  p.video.combinationIndex = 0x0B;
  p.cmos.diskettes = 0x24;      // 5.25" 1.2 MB and 3.5" 1.44 MB
  p.cmos.hardDisks = 0xF0;      // disk 1 user-defined, type 47 in 19h
  p.cmos.hardDisk1Type = 47;
  p.cmos.equipment = 0x43;      // 2 diskettes, EGA/VGA, coprocessor
  p.cmos.baseMemoryKb = 640;
  p.cmos.extendedMemoryKb = 3072;
  p.dos.major = 6;
  p.dos.minor = 22;
  p.dos.country = 49;
  p.ports.serial = {0x3F8, 0x2F8, 0, 0};
  p.ports.parallel = {0x378, 0, 0, 0};
  p.dos.oem = 0xFF;  // MS-DOS
  p.dosSettings.breakCheck = true;
  p.dosSettings.drives = "rrff";  // two partitions on the hard disk
  p.dosSettings.systemParagraphs = 0x0180;  // DOS=HIGH
  p.dosSettings.shellParagraphs = 0x00B0;
  p.dosSettings.secondsSinceBoot = 2 * 3600 + 17 * 60;
  p.mouse.buttons = 2;
  p.mouse.type = 4;  // PS/2
  p.mouse.irq = 0;
  p.mouse.language = 3;  // German
  p.resident.doskey = true;
  p.resident.keyboard = true;
  p.resident.network = true;
  return p;
}

Profile Xt() {
  Profile p;
  p.name = "xt";
  p.description = "XT mit CGA, DOS 3.30, ohne CMOS und Maustreiber";
  p.bios.modelByte = 0xFE;
  p.bios.date = "11/08/82";
  p.bios.equipment = 0x4261;  // 2 diskettes, 80x25 colour, 1 COM, 1 LPT
  p.bios.baseMemoryKb = 640;
  p.bios.waitService = false;
  p.bios.dummyVectors = {{0x00, 0x1F}};  // no second interrupt controller
  p.video.mode = 3;
  p.video.egaVga = false;
  p.video.characterHeight = 8;
  p.cmos.present = false;
  p.dos.major = 3;
  p.dos.minor = 30;
  p.dos.country = 49;
  p.ports.serial = {0x3F8, 0, 0, 0};
  p.ports.parallel = {0x378, 0, 0, 0};
  p.memory.ems = false;
  p.memory.xms = false;
  p.memory.extendedSizeService = false;
  p.dosSettings.verify = true;
  p.dosSettings.systemParagraphs = 0x0900;  // the whole kernel in low memory
  p.dosSettings.shellParagraphs = 0x00C0;
  p.dosSettings.secondsSinceBoot = 40;
  p.keyboard.kind = 0;
  p.cpu.flags = 0xF202;  // an 8088
  p.diskette.controller = 0x00;
  p.diskette.mediaA = 0x00;  // no media state on an XT BIOS
  p.diskette.mediaB = 0x00;
  p.diskette.parameters = {0xCF, 0x02, 0x25, 0x02, 0x09, 0x2A, 0xFF, 0x50, 0xF6, 0x0F, 0x04};
  p.mouse.driver = false;
  return p;
}

Profile Mono() {
  Profile p;
  p.name = "mono";
  p.description = "AT mit Monochrom-Karte (Modus 7), DOS 5.00";
  p.bios.modelByte = 0xFC;
  p.bios.date = "01/10/90";
  p.bios.equipment = 0x4471;  // 2 diskettes, 80x25 monochrome, 2 COM, 1 LPT
  p.bios.baseMemoryKb = 640;
  p.bios.waitService = true;
  p.video.mode = 7;
  p.video.egaVga = false;
  p.video.characterHeight = 14;
  p.cmos.diskettes = 0x21;      // 5.25" 1.2 MB and 5.25" 360 KB
  p.cmos.hardDisks = 0x20;      // disk 1 type 2
  p.cmos.equipment = 0x71;      // 2 diskettes, monochrome
  p.cmos.baseMemoryKb = 640;
  p.cmos.extendedMemoryKb = 384;
  p.dos.major = 5;
  p.dos.minor = 0;
  p.dos.country = 49;
  p.ports.serial = {0x3F8, 0x2F8, 0, 0};
  p.ports.parallel = {0x3BC, 0, 0, 0};  // the printer port of the monochrome card
  p.memory.ems = false;  // HIMEM only
  p.memory.extendedKb = 3072;
  p.dos.oem = 0xFF;  // MS-DOS
  p.dosSettings.strategy = 1;  // best fit
  p.dosSettings.systemParagraphs = 0x0700;
  p.dosSettings.secondsSinceBoot = 9 * 60;
  p.keyboard.kind = 1;
  p.mouse.buttons = 3;
  p.mouse.type = 2;  // serial, on COM1
  p.mouse.irq = 4;
  p.mouse.versionMajor = 7;
  p.mouse.versionMinor = 5;
  p.resident.print = true;
  p.resident.share = true;
  p.resident.ansiSys = true;
  p.resident.doskey = true;
  p.resident.cdRomDrives = 1;
  return p;
}

// DOSBox 0.74 as the DOSBox tests run it (machine=svga_s3, memsize=4, EMS,
// XMS and UMBs on, no serial ports): what its BIOS, DOS and drivers answer.
Profile Dosbox() {
  Profile p;
  p.name = "dosbox";
  p.description = "DOSBox 0.74 (svga_s3, 4 MB), DOS 5.00, USA";
  p.bios.modelByte = 0xFC;
  p.bios.date = "01/01/92";
  p.bios.equipment = 0xD026;  // no diskette bit, coprocessor, 80x25 colour, game port, 3 LPT
  p.bios.baseMemoryKb = 640;
  p.bios.waitService = true;
  p.video.mode = 3;
  p.video.egaVga = true;
  p.video.characterHeight = 16;
  p.video.egaInfo = 0x60;
  p.video.egaSwitches = 0x09;
  p.video.displayCombination = 0x08;
  p.video.combinationClearsAh = true;
  p.video.vgaFlags = 0x51;
  p.video.combinationIndex = 0x0B;
  p.video.savePointerOffset = 0x2E8F;
  p.bios.fixedDisks = 2;
  p.bios.resetJump = {0xF000, 0x12C0};
  p.bios.lastRomByte = 0x55;
  p.bios.dummyVectors = {{0x00, 0x5F}, {0x66, 0x66}, {0x68, 0x71}, {0x74, 0x74}};
  p.bios.dummyHandler = {0xF000, 0x1060};
  p.bios.romCode = {{0xFF53, {0xCF}},  // IRET, where IBM's BIOS has its dummy
                    {0xFF55, {0x50, 0xB0, 0x20, 0xE6, 0x20, 0x58, 0xCF}}};  // end of interrupt, IRET
  p.cmos.diskettes = 0x00;
  p.cmos.hardDisks = 0x00;
  p.cmos.equipment = 0x26;
  p.cmos.baseMemoryKb = 640;
  p.cmos.extendedMemoryKb = 3072;
  p.dos.major = 5;
  p.dos.minor = 0;
  p.dos.oem = 0xFF;
  p.dos.country = 1;
  p.dos.countryRecordSize = 24;
  p.dos.consoleAsksBios = false;
  p.ports.serial = {0, 0, 0, 0};
  p.ports.parallel = {0, 0, 0, 0};
  p.ports.serialTimeouts = {1, 1, 1, 1};
  p.ports.parallelTimeouts = {1, 1, 1, 0};
  p.ports.modemOnCom1 = false;
  p.ports.printerOnLpt1 = false;
  p.ports.printerJobs = false;
  p.memory.emsTotalPages = 256;
  p.memory.emsFreePages = 180;
  p.memory.extendedKb = 0;  // XMS has taken it all
  p.memory.emsPageFrame = 0xE000;
  p.memory.xmsRevision = 0x0301;
  p.memory.xmsHma = false;
  p.ports.printerlessBios = true;
  p.dosSettings.drives = "--f";  // C: mounted; drive Z: of DOSBox's own is beyond what is asked
  p.dosSettings.listBlockDevices = 0;  // DOSBox keeps no drive in its list of lists
  p.dosSettings.lastDrive = 26;
  p.dosSettings.currentDrive = 2;
  p.dosSettings.bootDrive = 3;
  p.mouse.buttons = 3;
  p.mouse.type = 4;  // PS/2
  p.mouse.irq = 0;
  p.mouse.versionMajor = 8;
  p.mouse.versionMinor = 5;
  p.mouse.stateBufferSize = 496;
  p.cpu.flags = 0x7202;  // IOPL 3 and NT, as DOSBox's processor runs DOS
  p.keyboard.numLock = false;
  p.keyboard.acknowledged = true;
  p.diskette.controller = 0x00;  // no diskette in the BIOS data area at all
  p.diskette.mediaA = 0x00;
  p.diskette.mediaB = 0x00;
  p.diskette.parameters = {};
  return p;
}

}  // namespace

const std::vector<Profile>& AllProfiles() {
  static const std::vector<Profile> profiles = {VgaAt(), Xt(), Mono(), Dosbox()};
  return profiles;
}

const Profile& DefaultProfile() { return AllProfiles().front(); }

const Profile* FindProfile(const std::string& name) {
  for (const Profile& p : AllProfiles())
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace sim
