// The machines of the simulated PC, each described once; derive.cpp turns a
// description into everything VELKOR reads. Each group starts from its
// defaults (profile.h), so a machine names only what it has of its own.
//
// A function a BIOS does not have comes back as that class of BIOS leaves
// it: interrupt 16h (keyboard) returns the registers and the caller's
// flags unchanged (IBM's BIOSes go back through IRET); interrupt 15h
// answers AH = 86h with carry set (an XT's cassette entry, an AT's default).
#include "platform/simulated/profile.h"

namespace sim {
namespace {

Machine VgaAt() {
  Machine m;
  m.name = "vga-at";
  m.description = "386 mit VGA, DOS 6.22, HIMEM, EMM386, Netzwerk";
  m.biosClass = BiosClass::kEnhancedAt;
  m.modelByte = 0xFC;
  m.biosDate = "06/10/92";
  m.processor = Processor::k80386;
  m.coprocessor = true;  // an 80387 beside it
  m.processorDetails.clockKhz = 33000;
  m.video.adapter = Adapter::kVga;
  m.video.monitor = Monitor::kColour;
  m.video.memoryKb = 256;
  m.diskettes = {DriveType::k1200Kb, DriveType::k1440Kb};
  m.fixedDisks = {47};  // user-defined, whole in CMOS 19h
  m.diskGeometry = {{989, 12, 35}};  // 203 MB
  m.ports.serial = {0x3F8, 0x2F8, 0, 0};
  m.ports.parallel = {0x378, 0, 0, 0};
  m.mousePort = true;
  m.keyboard.kind = KeyboardKind::kEnhanced;
  m.memory.baseKb = 640;
  m.memory.extendedKb = 7168;  // 8 MB
  m.memory.emsTotalPages = 256;
  m.memory.emsFreePages = 192;
  m.memory.emsPageFrame = 0xD000;
  m.dos.major = 6;
  m.dos.minor = 22;
  m.dos.oem = 0xFF;  // MS-DOS
  m.dos.country = 49;
  m.dosSettings.breakCheck = true;
  m.dosSettings.drives = "rrffn";  // two partitions on the hard disk, the server's share
  m.dosSettings.driveSpace = {{}, {}, {122880, 40960}, {80896, 65536}, {1048576, 262144}};
  m.dosSettings.systemParagraphs = 0x0080;  // DOS=HIGH: the buffers in the HMA
  m.dosSettings.drivers = {{"HIMEM", 0x0049}, {"EMM386", 0x00C0}};
  m.dosSettings.high = true;
  m.video.vbe.version = 0x0102;  // a card of 1992 with its VBE 1.2 BIOS
  m.video.vbe.memoryKb = 1024;
  m.video.vbe.oem = "Tseng Labs ET4000";
  m.video.vbe.modes = {0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107};
  m.dosSettings.shellParagraphs = 0x00B0;
  m.dosSettings.residents = {{"KEYB", 0x0184}, {"DOSKEY", 0x0103}, {"MOUSE", 0x042C}, {"NET", 0x0C80}};
  m.dosSettings.secondsSinceBoot = 2 * 3600 + 17 * 60;
  m.mouse.buttons = 2;
  m.mouse.type = 4;  // PS/2
  m.mouse.irq = 0;
  m.mouse.language = 3;  // German
  m.resident.doskey = true;
  m.resident.keyboard = true;  // KEYB GR
  m.resident.network = true;
  return m;
}

Machine Xt() {
  Machine m;
  m.name = "xt";
  m.description = "XT mit CGA, DOS 3.30, ohne CMOS und Maustreiber";
  m.biosClass = BiosClass::kXt;
  m.modelByte = 0xFE;
  m.biosDate = "11/08/82";
  m.rom.configuration = {};  // 15h C0h came with the XT BIOS of 1986
  m.processor = Processor::k8088;
  m.processorDetails.clockKhz = 4772;
  m.video.adapter = Adapter::kCga;
  m.video.monitor = Monitor::kColour;
  m.diskettes = {DriveType::k360Kb, DriveType::k360Kb};
  m.combinedController = false;
  m.fixedDisks = {1};  // 10 MB
  m.dosSettings.driveSpace = {{}, {}, {10404, 2310}};
  m.ports.serial = {0x3F8, 0, 0, 0};
  m.ports.parallel = {0x378, 0, 0, 0};
  m.keyboard.kind = KeyboardKind::kXt;
  m.memory.baseKb = 640;
  m.memory.ems = false;
  m.memory.xms = false;
  m.dos.major = 3;
  m.dos.minor = 30;
  m.dos.country = 49;
  m.dosSettings.verify = true;
  m.dosSettings.systemParagraphs = 0x0900;  // the whole kernel in low memory
  m.dosSettings.shellParagraphs = 0x00C0;
  m.dosSettings.secondsSinceBoot = 40;
  m.mouse.driver = false;
  return m;
}

Machine Mono() {
  Machine m;
  m.name = "mono";
  m.description = "286 mit Monochrom-Karte, DOS 5.00, serielle Maus";
  m.biosClass = BiosClass::kEnhancedAt;
  m.modelByte = 0xFC;
  m.biosDate = "01/10/90";
  m.processor = Processor::k80286;
  m.processorDetails.clockKhz = 12000;
  m.video.adapter = Adapter::kMda;
  m.video.monitor = Monitor::kMonochrome;
  m.diskettes = {DriveType::k1200Kb, DriveType::k360Kb};
  m.fixedDisks = {2};
  m.ports.serial = {0x3F8, 0x2F8, 0, 0};
  m.ports.parallel = {0x3BC, 0, 0, 0};  // the printer port of the monochrome card
  m.keyboard.kind = KeyboardKind::kEnhanced;
  m.memory.baseKb = 640;
  m.memory.extendedKb = 384;
  m.memory.ems = false;
  m.memory.xms = false;  // 15h 88h gives the 384 KB
  m.dos.major = 5;
  m.dos.minor = 0;
  m.dos.oem = 0xFF;  // MS-DOS
  m.dos.country = 49;
  m.dosSettings.strategy = 1;  // best fit
  m.dosSettings.systemParagraphs = 0x0700;
  m.dosSettings.drivers = {{"ANSI", 0x0107}, {"CDROM", 0x0180}};
  m.dosSettings.residents = {{"SHARE", 0x0180}, {"PRINT", 0x0169}, {"DOSKEY", 0x0103},
                             {"MOUSE", 0x03A0}, {"MSCDEX", 0x06D3}};
  m.dosSettings.secondsSinceBoot = 9 * 60;
  m.mouse.buttons = 3;
  m.mouse.type = 2;  // serial, on COM2: the modem is on COM1
  m.mouse.irq = 3;
  m.mouse.versionMajor = 7;
  m.mouse.versionMinor = 5;
  m.resident.print = true;
  m.resident.share = true;
  m.resident.ansiSys = true;
  m.resident.doskey = true;
  m.resident.cdRomDrives = 1;
  m.dosSettings.drives = "rrfc";  // the CD-ROM driver's drive D:, without a disc
  m.dosSettings.driveSpace = {{}, {}, {20808, 5120}, {0, 0, true}};
  return m;
}

// An AT of 1986: BIOS without the enhanced keyboard's functions, EGA with
// its colour monitor, 1 MB, DOS 3.30 without drivers for the memory above
// 640 KB, a bus mouse.
Machine Ega286() {
  Machine m;
  m.name = "ega-286";
  m.description = "286 mit EGA, DOS 3.30, AT-Tastatur, Bus-Maus";
  m.biosClass = BiosClass::kAt;
  m.modelByte = 0xFC;
  m.biosDate = "06/10/85";
  m.processor = Processor::k80286;
  m.processorDetails.clockKhz = 10000;
  m.video.adapter = Adapter::kEga;
  m.video.monitor = Monitor::kColour;
  m.video.memoryKb = 256;
  m.diskettes = {DriveType::k1200Kb, DriveType::k360Kb};
  m.fixedDisks = {2};
  m.ports.serial = {0x3F8, 0, 0, 0};
  m.ports.parallel = {0x378, 0, 0, 0};
  m.keyboard.kind = KeyboardKind::kAt;
  m.memory.baseKb = 640;
  m.memory.extendedKb = 384;
  m.memory.ems = false;
  m.memory.xms = false;
  m.dos.major = 3;
  m.dos.minor = 30;
  m.dos.oem = 0xFF;
  m.dos.country = 49;
  m.dosSettings.systemParagraphs = 0x0800;
  m.dosSettings.shellParagraphs = 0x00C0;
  m.dosSettings.residents = {{"KEYB", 0x01A0}, {"MOUSE", 0x0300}};
  m.dosSettings.secondsSinceBoot = 25 * 60;
  m.mouse.buttons = 2;
  m.mouse.type = 1;  // bus mouse on its own card
  m.mouse.irq = 5;
  m.mouse.versionMajor = 6;
  m.mouse.versionMinor = 26;
  m.mouse.stateBufferSize = 260;
  m.resident.keyboard = true;  // KEYB GR
  return m;
}

// A 486 of 1994 as most were set up: DOS 6.22 with HIMEM, EMM386, the
// mouse driver, DOSKEY and KEYB GR for its German keyboard.
Machine Vga486() {
  Machine m;
  m.name = "vga-486";
  m.description = "486 mit VGA, DOS 6.22, HIMEM, EMM386, Maus, DOSKEY, KEYB GR";
  m.biosClass = BiosClass::kEnhancedAt;
  m.modelByte = 0xFC;
  m.biosDate = "07/25/94";
  m.processor = Processor::k80486;
  m.coprocessor = true;  // the 486 DX's own
  m.processorDetails.clockKhz = 66000;  // a DX2, without CPUID
  m.video.adapter = Adapter::kVga;
  m.video.monitor = Monitor::kColour;
  m.video.memoryKb = 256;
  m.diskettes = {DriveType::k1440Kb, DriveType::k1200Kb};
  m.fixedDisks = {47, 47};
  // A 1.2 GB disk through the BIOS's translation, and one of 9.5 GB whose
  // last cylinders 13h 08h cannot count.
  m.diskGeometry = {{586, 64, 63, true, 2362368}, {1024, 255, 63, true, 20000000}};
  m.ports.serial = {0x3F8, 0x2F8, 0, 0};
  m.ports.parallel = {0x378, 0, 0, 0};
  m.gamePort = true;  // on the sound card
  m.mousePort = true;
  m.keyboard.kind = KeyboardKind::kEnhanced;
  m.memory.baseKb = 640;
  m.memory.extendedKb = 15360;  // 16 MB
  m.memory.emsTotalPages = 896;  // EMM386's pool, 14 MB of the XMS memory
  m.memory.emsFreePages = 848;
  m.memory.emsPageFrame = 0xE000;
  m.memory.xmsRevision = 0x0310;  // HIMEM 3.10 of DOS 6.22
  m.memory.upperSegment = 0xC800;  // EMM386's upper memory up to its page frame
  m.memory.upperParagraphs = 0x1800;
  m.dos.major = 6;
  m.dos.minor = 22;
  m.dos.oem = 0xFF;
  m.dos.country = 49;
  m.dosSettings.drives = "rrfff";  // C: and D: on the first disk, E: on the second
  m.dosSettings.driveSpace = {{}, {}, {524288, 131072}, {655360, 600000}, {2096128, 1048576}};
  m.dosSettings.systemParagraphs = 0x0080;  // DOS=HIGH,UMB
  m.dosSettings.drivers = {{"HIMEM", 0x0049}, {"EMM386", 0x00C0}};
  m.dosSettings.high = true;
  m.video.vbe.version = 0x0200;
  m.video.vbe.memoryKb = 2048;
  m.video.vbe.oem = "S3 Incorporated. Vision864";
  m.video.vbe.capabilities = 0x00000001;  // the DAC switchable to 8 bits
  m.video.vbe.modes = {0x100, 0x101, 0x103, 0x105, 0x107, 0x110, 0x111, 0x112, 0x113,
                       0x114, 0x115, 0x116, 0x117, 0x118, 0x119, 0x11A};
  m.video.vbe.oemRevision = 0x0101;
  m.video.vbe.vendor = "S3 Incorporated.";
  m.video.vbe.product = "Vision864 PCI";
  m.video.vbe.revision = "Rev. 1.01";
  m.dosSettings.shellParagraphs = 0x00A0;
  m.dosSettings.residents = {{"MOUSE", 0x042C, true}, {"DOSKEY", 0x0103, true},
                             {"KEYB", 0x0184, true}, {"SHARE", 0x0148, true}};
  m.dosSettings.secondsSinceBoot = 47 * 60;
  m.mouse.buttons = 2;
  m.mouse.type = 4;  // PS/2
  m.mouse.irq = 0;
  m.mouse.versionMajor = 8;
  m.mouse.versionMinor = 20;
  m.mouse.language = 3;  // German
  m.resident.doskey = true;
  m.resident.keyboard = true;  // KEYB GR
  m.resident.share = true;
  return m;
}

// DOSBox 0.74-3 in its default configuration (machine=svga_s3, memsize=16,
// serial1 and serial2 dummy, EMS, XMS and UMBs on): what its BIOS, DOS and
// drivers answer.
Machine Dosbox() {
  Machine m;
  m.name = "dosbox";
  m.description = "DOSBox 0.74-3 wie voreingestellt (svga_s3, 16 MB), DOS 5.00";
  m.biosClass = BiosClass::kEnhancedAt;
  m.modelByte = 0xFC;
  m.biosDate = "01/01/92";
  m.rom.resetJump = {0xF000, 0x12C0};
  m.rom.lastByte = 0x55;
  m.rom.dummyVectors = {{0x00, 0x5F}, {0x66, 0x66}, {0x68, 0x71}, {0x74, 0x74}};
  m.rom.dummyHandler = {0xF000, 0x1060};
  m.rom.configuration = {0x00, 0x01, 0x70, 0x40, 0x00, 0x00, 0x00};
  m.rom.configurationAt = {0xC8C3, 0x0000};  // in DOSBox's own memory, not the ROM
  m.rom.code = {{0xFF53, {0xCF}},  // IRET, where IBM's BIOS has its dummy
                {0xFF55, {0x50, 0xB0, 0x20, 0xE6, 0x20, 0x58, 0xCF}}};  // end of interrupt, IRET
  // cputype=auto: CPUID as a 486 DX, FPU its only feature; the clock as
  // cycles=max gives it on the development machine.
  m.processor = Processor::k80486;
  m.coprocessor = true;
  m.processorDetails.vendor = "GenuineIntel";
  m.processorDetails.signature = 0x0402;
  m.processorDetails.clockKhz = 90000;
  m.video.vbe.version = 0x0200;  // the S3 BIOS of DOSBox, vmemsize=2
  m.video.vbe.memoryKb = 2048;
  m.video.vbe.oem = "S3 Incorporated. Trio64";
  m.video.vbe.modes.clear();
  for (uint16_t i = 0; i < 42; ++i) m.video.vbe.modes.push_back(static_cast<uint16_t>(0x100 + i));  // as many as DOSBox lists
  m.video.vbe.oemRevision = 0x0200;
  m.video.vbe.vendor = "DOSBox Development Team";
  m.video.vbe.product = "DOSBox - The DOS Emulator";
  m.video.vbe.revision = "DOSBox 0.74-3";
  m.video.adapter = Adapter::kVga;
  m.video.monitor = Monitor::kColour;
  m.video.memoryKb = 256;
  m.video.featureBits = 0x00;
  m.video.displaySwitching = true;
  m.video.combinationSetsAx = true;
  m.video.savePointerOffset = 0x2E8F;
  m.diskettes = {};  // no drive A: or B: in the BIOS at all
  m.combinedController = false;
  m.fixedDisks = {0, 0};  // two counted by the BIOS, none in CMOS
  m.ports.serial = {0x3F8, 0x2F8, 0, 0};  // the dummy devices
  m.ports.parallel = {0, 0, 0, 0};
  m.ports.serialTimeouts = {1, 1, 1, 1};
  m.ports.parallelTimeouts = {1, 1, 1, 0};
  m.ports.modemOnCom1 = false;
  m.ports.printerOnLpt1 = false;
  m.ports.printerJobs = false;
  m.ports.printerlessBios = true;
  m.gamePort = true;
  m.mousePort = true;
  m.keyboard.kind = KeyboardKind::kEnhanced;
  m.keyboard.numLock = false;
  m.keyboard.acknowledged = true;
  m.keyboard.extShift = ExtShiftForm::kFlags2;
  m.memory.baseKb = 640;
  m.memory.extendedKb = 15360;
  m.memory.emsTotalPages = 1024;
  m.memory.emsFreePages = 948;
  m.memory.emsPageFrame = 0xE000;
  m.memory.xmsRevision = 0x0301;
  m.memory.xmsHma = false;
  m.memory.emsDriverSegment = 0xC841;  // its own, outside DOS's chain
  m.memory.upperSegment = 0xD000;      // umb=true
  m.memory.upperParagraphs = 0x1000;
  m.dos.major = 5;
  m.dos.minor = 0;
  m.dos.oem = 0xFF;
  m.dos.country = 1;
  m.dos.countryRecordSize = 24;
  m.dos.consoleAsksBios = false;
  m.dos.caseMapUpcases = false;
  // C: mounted, Z: DOSBox's own drive; both as large as DOSBox tells any.
  m.dosSettings.drives = std::string(26, '-');
  m.dosSettings.drives[2] = m.dosSettings.drives[25] = 'f';
  m.dosSettings.driveSpace = {{}, {}, {1040320, 255968}};
  m.dosSettings.driveSpace.resize(26);
  m.dosSettings.driveSpace[25] = {1048320, 0};
  m.quirks.shortDeviceChain = true;
  m.dosSettings.listBlockDevices = 0;  // DOSBox keeps no drive in its list of lists
  m.dosSettings.lastDrive = 26;
  m.dosSettings.currentDrive = 2;
  m.dosSettings.bootDrive = 3;
  // Its chain: a paragraph of DOS's, a free hole, the environment of the
  // shell (whose PSP is DOS's own), then the program's.
  m.dosSettings.firstBlock = 0x016F;
  m.quirks.loaderWholePages = true;  // its loader ignores the header's bytes in the last page
  m.dosSettings.cdsSegment = 0xC900;  // its tables in its own segment from C800h
  m.dosSettings.systemParagraphs = 0x0001;
  m.dosSettings.holeParagraphs = 0x0004;
  m.dosSettings.shellPsp = 0x0040;
  m.dosSettings.shellEnvironmentParagraphs = 0x0010;
  m.dosSettings.programEnvironmentParagraphs = 0x0009;
  m.mouse.buttons = 3;
  m.mouse.type = 4;  // PS/2
  m.mouse.irq = 0;
  m.mouse.versionMajor = 8;
  m.mouse.versionMinor = 5;
  m.mouse.stateBufferSize = 496;
  m.quirks.printerCount = 3;       // counted, though no port is registered
  m.quirks.cmosEquipment = 0x26;   // a CGA display, and bit 2
  m.quirks.extraFlags = 0x7000;    // IOPL 3 and NT, as DOSBox's processor runs DOS
  m.quirks.emsOwnPool = true;      // 16 MB of EMS beside 15 MB of extended memory
  m.quirks.emsWithoutMonitor = true;  // its EMS needs no virtual-8086 mode
  m.quirks.statusWord = 0x0000;    // no ET bit, though a 486 has it fixed
  m.quirks.hmaClaimed = true;      // 3306h's DH bit 4, with A20 off and no HMA in XMS
  return m;
}

// A PC of 1999 under FreeDOS: a BIOS that keeps an extended data area of
// 1 KB at 9FC0h (for the PS/2 mouse) and names it in 040Eh, one 1.44 MB
// drive, no DOS drivers. FreeDOS answers as DOS 7.10 with OEM FDh, starts
// with BREAK ON and leaves the diskette table in the BIOS.
Machine FreeDos() {
  Machine m;
  m.name = "freedos";
  m.description = "AT von 1999 mit EBDA, FreeDOS (DOS 7.10), ohne Treiber";
  m.biosClass = BiosClass::kEnhancedAt;
  m.modelByte = 0xFC;
  m.biosDate = "06/23/99";
  m.processor = Processor::k80486;  // stands for its Pentium but where CPUID tells
  m.coprocessor = true;
  m.processorDetails.vendor = "GenuineIntel";
  m.processorDetails.signature = 0x0543;     // a Pentium MMX
  m.processorDetails.features = 0x008001BE;  // VME DE PSE TSC MSR MCE CX8 MMX
  m.processorDetails.clockKhz = 200000;
  m.video.adapter = Adapter::kVga;
  m.video.monitor = Monitor::kColour;
  m.video.memoryKb = 256;
  m.video.displaySwitching = true;
  m.video.vbe.version = 0x0300;
  m.video.vbe.memoryKb = 8192;
  m.video.vbe.oem = "Matrox Graphics Inc.";
  m.video.vbe.capabilities = 0x00000001;
  m.video.vbe.modes = {0x100, 0x101, 0x103, 0x105, 0x107, 0x110, 0x111, 0x112, 0x113, 0x114,
                       0x115, 0x116, 0x117, 0x118, 0x119, 0x11A, 0x11B};
  m.video.vbe.oemRevision = 0x0102;
  m.video.vbe.vendor = "Matrox";
  m.video.vbe.product = "MGA-G200";
  m.video.vbe.revision = "00";
  m.diskettes = {DriveType::k1440Kb};
  m.fixedDisks = {47};
  m.ports.serial = {0x3F8, 0x2F8, 0, 0};
  m.ports.parallel = {0x378, 0, 0, 0};
  m.ports.parallelTimeouts = {20, 20, 20, 0};  // 047Bh is no timeout here
  m.ports.modemOnCom1 = false;
  m.mousePort = true;
  m.keyboard.kind = KeyboardKind::kEnhanced;
  m.memory.baseKb = 640;
  m.memory.ebdaKb = 1;
  m.memory.extendedKb = 64512;  // 64 MB
  m.memory.ems = false;
  m.memory.xms = false;
  m.dos.major = 7;
  m.dos.minor = 10;
  m.dos.oem = 0xFD;  // FreeDOS
  m.dos.country = 49;
  m.dos.copiesDisketteTable = false;
  m.dosSettings.breakCheck = true;
  m.dosSettings.drives = "r-f";
  m.dosSettings.driveSpace = {{}, {}, {4194304, 3145728}};  // FAT32: more than 36h can count
  m.diskGeometry = {{1024, 255, 63, true, 16514064}};      // 8 GB, of which 13h 08h counts as much
  m.dosSettings.systemParagraphs = 0x0600;
  // FreeDOS's COMMAND.COM and nothing else: no CONFIG.SYS drivers, no
  // resident programs. Its resident size is chosen, not measured.
  m.dosSettings.shellParagraphs = 0x0120;
  m.dosSettings.secondsSinceBoot = 6 * 60;
  m.mouse.driver = false;
  return m;
}

// The same PC with FreeDOS's HIMEMX and JEMM386 in CONFIG.SYS: XMS with
// the HMA, EMS from the extended memory, DOS in virtual 8086 mode (IOPL 3),
// the EMS driver's DMA services flag (bit 5) in 047Bh, and DOS=HIGH,UMB
// with JEMM386's upper memory from C800h up to its page frame at E000h.
// The drivers' resident sizes are chosen, not measured: both keep most of
// themselves in extended memory.
Machine FreeDosEmm() {
  Machine m = FreeDos();
  m.name = "freedos-emm";
  m.description = "AT von 1999 mit EBDA, FreeDOS (DOS 7.10), HIMEMX, JEMM386, UMB";
  m.ports.parallelTimeouts[3] = 0x20;
  m.memory.ems = true;
  m.memory.emsTotalPages = 2048;  // 32 MB of the 64
  m.memory.emsFreePages = 2040;
  m.memory.emsPageFrame = 0xE000;
  m.memory.xms = true;
  m.memory.xmsRevision = 0x0350;
  m.memory.upperSegment = 0xC800;
  m.memory.upperParagraphs = 0x1800;
  m.dosSettings.systemParagraphs = 0x0180;  // DOS=HIGH
  m.dosSettings.drivers = {{"HIMEMX", 0x0050}, {"JEMM386", 0x00F0}};
  m.dosSettings.high = true;
  m.quirks.extraFlags = 0x3000;
  return m;
}

}  // namespace

const std::vector<Machine>& AllMachines() {
  static const std::vector<Machine> machines = {VgaAt(), Xt(), Mono(), Ega286(), Vga486(), Dosbox(), FreeDos(),
                                                FreeDosEmm()};
  return machines;
}

}  // namespace sim
