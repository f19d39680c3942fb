// A simulated machine in two layers. A `Machine` describes the hardware
// and software of one PC once: BIOS class, adapter, drives, ports, memory,
// DOS and the drivers loaded (the descriptions are in profile.cpp). A
// `Profile` is everything VELKOR can read of it, derived from the
// description in one place (derive.cpp): the equipment word, the BIOS data
// area, the CMOS bytes, the diskette table, the ROM and which BIOS and
// driver functions there are. The services of the simulated PC read only
// the Profile. A test may change single derived values of a Profile to
// reach a case that a real machine rarely shows.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "probes/machine.h"

namespace sim {


// ---- The description of a machine ----

// The BIOS by what it offers. A PC or XT BIOS has no clock chip and none of
// the AT's functions; an AT BIOS has the CMOS, interrupt 15h functions 86h
// and 88h; one made after the enhanced keyboard also has interrupt 16h
// functions 10h to 12h and keeps the enhanced keyboard's flags.
enum class BiosClass : uint8_t { kPc, kXt, kAt, kEnhancedAt };
// In the order of their classes; below the 80286 all read FLAGS bits 12-15 as 1.
enum class Processor : uint8_t { k8088, k8086, kV20, kV30, k80188, k80186, k80286, k80386, k80486 };
enum class Adapter : uint8_t { kMda, kCga, kEga, kVga };
enum class Monitor : uint8_t { kMonochrome, kColour };
enum class DriveType : uint8_t { k360Kb, k1200Kb, k720Kb, k1440Kb };
enum class KeyboardKind : uint8_t { kXt, kAt, kEnhanced };  // 83, 84 and 101/102 keys
// How interrupt 16h function 12h forms AH: from the side bits of 0418h and
// 0496h as IBM's BIOS does, or as byte 0418h itself (DOSBox 0.74).
enum class ExtShiftForm : uint8_t { kSides, kFlags2 };

// The ROM's fixed bytes beyond model and date: the reset jump, the last
// byte, and where the power-on test points the vectors it has no handler for.
struct RomDetails {
  FarAddress resetJump = {0xF000, 0xE05B};
  uint8_t lastByte = 0x00;
  std::vector<std::pair<uint8_t, uint8_t>> dummyVectors = {{0x00, 0x1F}, {0x70, 0x77}};
  FarAddress dummyHandler = {0xF000, 0xFF53};
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> code;  // more code, by offset in F000h
  // Interrupt 15h C0h's table behind its length word and model byte:
  // submodel, revision, feature bytes 1 to 5 (feature 1's EBDA bit follows
  // the memory); empty: the BIOS lacks the function.
  std::vector<uint8_t> configuration = {0x01, 0x00, 0x70, 0x00, 0x00, 0x00, 0x00};
  FarAddress configurationAt = {0xF000, 0xE6F5};
};

// The VESA BIOS extensions of a VGA card's BIOS (page V); version 0: none.
struct VbeDescription {
  uint16_t version = 0;      // 4F00h's version word: 0102h, 0200h...
  uint16_t memoryKb = 256;   // the card's memory, whatever 0487h's bits say
  std::string oem = "VGA";   // the OEM string, in the ROM
  uint32_t capabilities = 0;
  std::vector<uint16_t> modes = {0x100, 0x101};
  uint16_t oemRevision = 0x0100;  // from VBE 2.0 on, as the strings below
  std::string vendor, product, revision;
};

struct VideoDescription {
  Adapter adapter = Adapter::kVga;
  Monitor monitor = Monitor::kColour;
  uint16_t memoryKb = 256;           // EGA/VGA: 64 to 256
  uint8_t featureBits = 0x0F;        // the feature connector's inputs (0488h high nibble)
  bool displaySwitching = false;     // VGA BIOS: 0489h bit 6
  bool combinationSetsAx = false;    // 1A00h answers AX = 001Ah (DOSBox), not AL alone
  uint16_t savePointerOffset = 0x0C40;  // into the EGA/VGA ROM at C000h
  VbeDescription vbe;                // VGA only
};

struct KeyboardDescription {
  KeyboardKind kind = KeyboardKind::kEnhanced;
  bool numLock = true;        // on at start (0417h bit 5), with its LED
  bool acknowledged = false;  // 0497h bit 4 left by the enhanced keyboard's last command
  ExtShiftForm extShift = ExtShiftForm::kSides;
};

// The serial and parallel ports as the power-on test found them (0 = no
// port), the BIOS timeouts, and what is plugged in.
struct PortsProfile {
  std::array<uint16_t, 4> serial = {0x3F8, 0x2F8, 0, 0};   // 0000h:0400h
  std::array<uint16_t, 4> parallel = {0x378, 0, 0, 0};     // 0000h:0408h
  std::array<uint8_t, 4> serialTimeouts = {1, 1, 1, 1};    // 0000h:047Ch
  std::array<uint8_t, 4> parallelTimeouts = {20, 20, 20, 20};  // 0000h:0478h
  bool modemOnCom1 = true;
  bool printerOnLpt1 = true;
  bool printerJobs = true;  // the printer on LPT1 works through print jobs on the clock
  // An interrupt 17h that knows no ports (DOSBox): status 00h, a character
  // times out, whatever the port table holds.
  bool printerlessBios = false;
};

// Memory on the board and the drivers that manage it.
struct MemoryDescription {
  uint16_t baseKb = 640;
  uint8_t ebdaKb = 0;             // the BIOS's extended data area at the top of it, named in 040Eh
  uint16_t extendedKb = 0;        // installed above 1 MB
  bool ems = true;                // an expanded memory manager (EMM386) on interrupt 67h
  uint8_t emsStatus = 0;          // AH of every answer; not 0: an error status
  uint16_t emsTotalPages = 128;   // 16 KB pages
  uint16_t emsFreePages = 96;
  uint8_t emsVersion = 0x40;      // packed decimal
  uint16_t emsPageFrame = 0xD000;
  bool xms = true;                // HIMEM: answers 2Fh 4300h, takes 15h 88h's memory
  uint16_t xmsVersion = 0x0300;   // the driver's function 00h: AX, BX, DX
  uint16_t xmsRevision = 0x0350;
  bool xmsHma = true;
  // Where the expanded memory manager's device header stands: 0 for a
  // driver of CONFIG.SYS (EMM386 in DOS's block), else that segment.
  uint16_t emsDriverSegment = 0;
  // Upper memory blocks DOS manages (DOS=UMB, or DOSBox's umb=true): the
  // region from that segment, paragraphs long; none without them.
  uint16_t upperSegment = 0, upperParagraphs = 0;
};

// A program DOS loaded at start-up and that stays in memory: a driver of
// CONFIG.SYS or a resident program of AUTOEXEC.BAT.
struct LoadedProgram {
  std::string name;     // as the block's name field and MEM call it
  uint16_t paragraphs;  // what it keeps resident
  bool high = false;    // DEVICEHIGH or LOADHIGH: in an upper memory block
};

struct DosProfile {
  uint8_t major = 6, minor = 22;  // interrupt 21h function 30h
  uint8_t oem = 0;
  uint16_t country = 49;          // 49 = Germany, 1 = USA: the record of function 38h
  uint8_t countryRecordSize = 34;  // the bytes of it DOS writes
  // Function 0Bh asks the keyboard BIOS, a keyboard poll as MS-DOS's console
  // driver makes it; DOSBox's DOS looks at the BIOS buffer itself.
  bool consoleAsksBios = true;
  // The case-map routine of the country record upper-cases 80h to FFh as the
  // country's table says; DOSBox's hands every character back unchanged.
  bool caseMapUpcases = true;
  // DOS copies the BIOS's diskette table to 0000h:0522h and points
  // interrupt 1Eh at the copy (MS-DOS); FreeDOS leaves both to the BIOS.
  bool copiesDisketteTable = true;
};

// DOS beyond its version: settings, drives, memory (dos_system.cpp).
struct DosSettingsProfile {
  bool breakCheck = false;               // BREAK=ON at start: DOS checks for a break on every call
  bool verify = false;                   // VERIFY ON
  uint16_t strategy = 0;                 // allocation strategy, 0 = first fit
  uint8_t switchChar = '/';              // function 37h
  uint16_t systemCodePage = 437;         // function 6601h (DOS 3.30 on)
  uint16_t activeCodePage = 437;
  // Drives from A: on: r diskette, w other removable, f fixed, n network,
  // c CD-ROM, s SUBST, j JOIN, - none.
  std::string drives = "rrf";
  int listBlockDevices = -1;             // the list of lists' count; -1: one per drive letter
  uint8_t lastDrive = 5;                 // LASTDRIVE=E
  uint8_t currentDrive = 2;              // 0 = A:
  uint8_t bootDrive = 3;                 // 1 = A: (function 3305h, DOS 4 on)
  uint16_t firstBlock = 0x0200;          // segment of the first memory control block
  uint16_t cdsSegment = 0;               // the drives' table; 0: at 0100h:0200h, below the chain
  uint16_t systemParagraphs = 0x0400;    // DOS's buffers, files and stacks below the shell
  std::vector<LoadedProgram> drivers;    // CONFIG.SYS, in its order, beside DOS's own data
  uint16_t holeParagraphs = 0;           // a free block after DOS's, left at start-up
  uint16_t shellParagraphs = 0x0100;     // COMMAND.COM's resident part
  uint16_t shellPsp = 0;                 // not 0: a shell outside the chain (DOSBox's), its PSP
  uint16_t shellEnvironmentParagraphs = 0x0020;
  std::vector<LoadedProgram> residents;  // AUTOEXEC.BAT, in its order
  uint16_t programEnvironmentParagraphs = 0x0010;  // VELKOR's environment
  int64_t secondsSinceBoot = 1500;       // start-up time stamp of handle 0, before the run
  bool high = false;                     // DOS=HIGH: the kernel in the HMA, A20 on
  // Size and free space of the drives that have them (f, n, c), by letter
  // from A: on; a drive past the list's end, or of 0 KB, has 20 MB, half free.
  struct Space {
    uint32_t totalKb = 0, freeKb = 0;
    bool notReady = false;  // a CD-ROM drive without its disc, a network drive gone
  };
  std::vector<Space> driveSpace;
};

// A fixed disk as its BIOS tells it. Enhanced: the BIOS has the enhanced
// disk services (13h 41h) and counts the disk's sectors (48h), which may be
// more than its geometry of at most 1024 cylinders holds.
struct DiskGeometry {
  uint16_t cylinders = 0, heads = 0;
  uint8_t sectors = 0;
  bool enhanced = false;
  uint64_t sectorCount = 0;  // 48h; 0: the geometry's
};

struct MouseProfile {
  bool driver = true;  // false: the interrupt 33h vector is 0000h:0000h
  uint16_t buttons = 2;
  uint8_t type = 2;    // 1 bus, 2 serial, 3 InPort, 4 PS/2, 5 HP
  uint8_t irq = 4;     // 0 for a PS/2 mouse
  uint8_t versionMajor = 8, versionMinor = 20;
  int16_t language = 0;
  int16_t horizontalMickeys = 50, verticalMickeys = 50, doubleSpeed = 50;
  uint16_t stateBufferSize = 418;
};

// Resident programs that answer their installation check on interrupt 2Fh.
struct ResidentProfile {
  bool print = false, assign = false, share = false, nlsfunc = false, ansiSys = false,
       dosShell = false, doskey = false, netWare = false, displaySys = false,
       keyboard = false, graftabl = false, append = false, network = false;
  uint16_t cdRomDrives = 0;  // drive letters of the CD-ROM extensions
};

// What an emulator gives that no real machine of its class would; each
// field names its one departure from what the description derives.
struct Quirks {
  int printerCount = -1;       // the equipment word's count of printers, -1: the ports found
  int cmosEquipment = -1;      // CMOS 14h, -1: derived
  bool noDisketteData = false;  // no controller byte, media bytes or parameter table at all
  uint16_t extraFlags = 0;     // FLAGS bits the environment runs DOS with (IOPL, NT)
  bool loaderWholePages = false;  // DOS's loader takes an EXE's last 512-byte page whole
  bool emsOwnPool = false;     // EMS pages counted apart from the extended memory
  bool emsWithoutMonitor = false;  // EMS on a 386 without a virtual-8086 monitor
  int statusWord = -1;         // SMSW's answer, -1: derived
  bool hmaClaimed = false;     // 21h 3306h says DOS is in the HMA, with A20 off
  // DOS's device chain holds NUL and CON only; the drivers' headers stand
  // where their interrupts point, outside it (DOSBox 0.74).
  bool shortDeviceChain = false;
};

// The processor beyond its class (page R).
struct ProcessorDescription {
  std::string vendor;        // CPUID 0's string; empty: no CPUID (no ID flag)
  uint32_t signature = 0;    // CPUID 1 EAX: family, model, stepping
  uint32_t features = 0;     // CPUID 1 EDX without FPU, which the coprocessor sets
  uint32_t features2 = 0;    // CPUID 1 ECX
  std::string brand;         // CPUID 80000002h to 80000004h; empty: none
  uint32_t clockKhz = 25000;
  bool emulatedFpu = false;  // the EM bit set (a 486 SX's BIOS, an emulator)
};

struct Machine {
  std::string name;
  std::string description;  // one line for --help
  BiosClass biosClass = BiosClass::kEnhancedAt;
  uint8_t modelByte = 0xFC;        // F000h:FFFEh
  std::string biosDate = "01/01/90";  // 8 characters at F000h:FFF5h
  RomDetails rom;
  Processor processor = Processor::k80386;
  bool coprocessor = false;        // an 80486 DX has its own
  ProcessorDescription processorDetails;
  VideoDescription video;
  std::vector<DriveType> diskettes = {DriveType::k1200Kb, DriveType::k1440Kb};  // A:, B:
  bool combinedController = true;  // one controller for fixed disks and diskettes (AT)
  std::vector<uint8_t> fixedDisks = {2};  // their CMOS drive types
  // Their geometry, where the CMOS type is not one of the standard table's
  // (types 1 and 2 here); a disk without one is not known to 13h 08h.
  std::vector<DiskGeometry> diskGeometry;
  PortsProfile ports;
  bool gamePort = false;
  bool mousePort = false;          // a PS/2 pointing device port on the board
  KeyboardDescription keyboard;
  MemoryDescription memory;
  DosProfile dos;
  DosSettingsProfile dosSettings;
  MouseProfile mouse;
  ResidentProfile resident;
  Quirks quirks;
};

// ---- What VELKOR can read of it, derived (derive.cpp) ----

struct BiosProfile {
  uint8_t modelByte = 0xFC;      // F000h:FFFEh
  std::string date = "01/01/90";  // 8 characters at F000h:FFF5h
  uint16_t equipment = 0x4463;   // interrupt 11h
  uint16_t baseMemoryKb = 640;   // interrupt 12h
  uint16_t ebdaSegment = 0;      // 040Eh: the extended data area, 0 = none
  uint8_t ebdaKb = 0;            // its first byte
  // Interrupt 15h C0h's table from its length word on, and where it lies;
  // empty: no such function.
  std::vector<uint8_t> configuration;
  FarAddress configurationAt = {0xF000, 0xE6F5};
  bool waitService = true;       // interrupt 15h function 86h (AT BIOS)
  uint8_t fixedDisks = 1;        // 0475h, as the power-on test counted them
  FarAddress resetJump = {0xF000, 0xE05B};  // the far jump at F000h:FFF0h
  uint8_t lastRomByte = 0x00;    // F000h:FFFFh
  // The vectors the power-on test points at the BIOS's dummy IRET, ranges
  // of interrupt numbers; services installed later take theirs over.
  std::vector<std::pair<uint8_t, uint8_t>> dummyVectors = {{0x00, 0x1F}, {0x70, 0x77}};
  FarAddress dummyHandler = {0xF000, 0xFF53};
  // More code of the ROM that a dump shows, by offset in segment F000h.
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> romCode;
};

struct VideoProfile {
  uint8_t mode = 3;                // 3 colour text, 7 monochrome text
  bool egaVga = true;              // EGA/VGA BIOS: rows, character height, 0487h...
  uint8_t characterHeight = 16;
  uint8_t egaInfo = 0;             // 0487h
  uint8_t egaSwitches = 0;         // 0488h
  uint8_t displayCombination = 0;  // interrupt 10h 1A00h answer, 0 = not supported
  bool combinationClearsAh = false;  // that answer sets AX = 001Ah, not AL alone
  uint8_t vgaFlags = 0;            // 0489h, VGA BIOS only
  uint8_t combinationIndex = 0;    // 048Ah, VGA BIOS only
  uint16_t savePointerOffset = 0x0C40;  // 04A8h, into the EGA/VGA ROM at C000h
  // Linear ranges (inclusive) of the video window where the adapter has no
  // memory: the bus reads FFh there and writes are lost.
  std::vector<std::pair<uint32_t, uint32_t>> absentMemory;
};

// The AT's clock and setup chip behind ports 70h and 71h; the clock registers
// follow the machine's clock.
struct CmosProfile {
  bool present = true;
  uint8_t diskettes = 0x24;       // 10h: drive A high nibble, drive B low nibble
  uint8_t hardDisks = 0x20;       // 12h: disk 1 high nibble, disk 2 low nibble
  uint8_t hardDisk1Type = 0;      // 19h, when the nibble of disk 1 is 0Fh
  uint8_t hardDisk2Type = 0;      // 1Ah, when the nibble of disk 2 is 0Fh
  uint8_t equipment = 0x41;       // 14h
  uint16_t baseMemoryKb = 640;    // 15h/16h
  uint16_t extendedMemoryKb = 0;  // 17h/18h
  uint8_t statusA = 0x26;         // 32768 Hz time base, 1024 Hz rate
  uint8_t statusB = 0x02;         // 24-hour clock in BCD
  uint8_t statusC = 0x00;         // flags pending at power-on; live from the first read
  uint8_t statusD = 0x80;         // battery good
  uint8_t diagnostic = 0x00;      // 0Eh
  uint8_t shutdown = 0x00;        // 0Fh
};

struct MemoryProfile {
  bool ems = true;                // an expanded memory manager on interrupt 67h
  uint8_t emsStatus = 0;          // AH of every answer; not 0: an error status
  uint16_t emsTotalPages = 256;   // 16 KB pages, function 42h DX
  uint16_t emsFreePages = 192;    // function 42h BX
  uint8_t emsVersion = 0x40;      // function 46h AL, packed decimal
  uint16_t emsPageFrame = 0xD000;  // function 41h BX
  bool xms = true;                // answers 2Fh 4300h with AL = 80h
  uint16_t xmsVersion = 0x0300;   // the driver's function 00h: AX, BX, DX
  uint16_t xmsRevision = 0x0350;
  bool xmsHma = true;
  bool extendedSizeService = true;  // interrupt 15h function 88h (AT BIOS)
  uint16_t extendedKb = 7168;     // its answer
};

// The keyboard the BIOS flags in 0496h and 0497h, and the functions of
// interrupt 16h it has (keyboard_bios.cpp).
struct KeyboardProfile {
  uint8_t kind = 2;  // 0 XT (83 keys), 1 AT (84 keys), 2 MF-2 (enhanced)
  bool numLock = true;        // on at start (0417h bit 5), with its LED
  bool acknowledged = false;  // 0497h bit 4 set by the BIOS's last keyboard command
  bool extendedFunctions = true;  // functions 10h to 12h
  ExtShiftForm extShift = ExtShiftForm::kSides;
};

struct DisketteProfile {
  uint8_t controller = 0x01;  // 048Fh, bit 0: combined hard disk and diskette controller
  uint8_t singleDrive = 0;    // 0504h
  uint8_t mediaA = 0x17;      // 0490h: 1.44 MB established
  uint8_t mediaB = 0x15;      // 0491h: 1.2 MB established
  // 0522h..052Ch: specify bytes, motor off, sector size code, sectors per
  // track, gap, data length, format gap, fill byte, head settle, motor start.
  std::array<uint8_t, 11> parameters = {0xDF, 0x02, 0x25, 0x02, 0x12, 0x1B,
                                        0xFF, 0x6C, 0xF6, 0x0F, 0x08};
  // Where the table lies, interrupt 1Eh pointing at it: DOS's copy, or the
  // BIOS's own in the ROM.
  FarAddress at = {0x0000, 0x0522};
};

// The processor as far as a software interrupt shows it: the FLAGS the
// program runs with, which the handler finds and an IRET gives back (bit 1
// always set, interrupts enabled; an 8086 reads bits 12-15 as 1).
struct CpuProfile {
  uint16_t flags = 0x0202;
};

// The processor as the instruction tests of page R find it.
struct ProcessorProfile {
  uint8_t cls = kCpu80386;  // kCpu8088 ... kCpuCpuid (probes/machine.h)
  std::vector<std::pair<uint32_t, CpuidAnswer>> cpuid;  // by leaf; others answer 0
  uint16_t statusWord = 0x0010;  // SMSW
  uint8_t coprocessorTest = 0;   // 0 none, 1 projective infinity, 2 affine
  uint32_t clockKhz = 25000;
  bool a20 = false;
  bool dosInHma = false;         // 21h 3306h DH bit 4
};

// A device driver's header in DOS's chain, after NUL, in chain order.
struct DeviceHeader {
  FarAddress at;
  uint16_t attribute;
  std::string name;  // 8 characters; a block device: its units in the first
};

// A drive letter as DOS answers for it: its kind (the letters of
// DosSettingsProfile::drives) and, for the kinds with a size, function 36h's
// clusters (at most 65535 of at most 64 sectors: 36h counts no further than
// 2 GB) and 7303h's, which count the whole drive.
struct DriveProfile {
  char kind = '-';
  bool notReady = false;
  uint16_t sectorsPerCluster = 0, bytesPerSector = 512;
  uint16_t totalClusters = 0, freeClusters = 0;
  uint32_t extendedSectorsPerCluster = 0, extendedTotalClusters = 0, extendedFreeClusters = 0;
};

// A block of DOS's memory chain: its header at segment, then paragraphs.
struct MemoryBlock {
  uint16_t segment;
  char kind;       // 'M', or 'Z' for the last block of its chain
  uint16_t owner;  // the PSP, 0 free, 0008h DOS
  uint16_t paragraphs;
  std::string name;  // the name field (DOS 4 on), empty: none
};

// DOS's memory as it stands when VELKOR runs (derive.cpp): the chain of
// conventional memory up to interrupt 12h's size, then, where there are
// upper memory blocks, the link block in the last paragraph below it and
// the upper chain. Not linked, so the conventional chain ends with 'Z'.
struct ArenaProfile {
  std::vector<MemoryBlock> blocks;
  size_t upperFrom = 0;  // index of the link block, blocks.size() when there is none
  uint16_t shellPsp = 0, shellEnvironment = 0;
  uint16_t programPsp = 0, programEnvironment = 0;
  std::vector<uint16_t> residentPsps;
  uint16_t emsDriverSegment = 0;  // the manager's device header, 0: none
};

struct Profile {
  std::string name;
  std::string description;
  Machine machine;  // what it was derived from
  BiosProfile bios;
  VideoProfile video;
  CmosProfile cmos;
  DosProfile dos;
  PortsProfile ports;
  MemoryProfile memory;
  DosSettingsProfile dosSettings;
  ArenaProfile arena;
  KeyboardProfile keyboard;
  DisketteProfile diskette;
  MouseProfile mouse;
  ResidentProfile resident;
  CpuProfile cpu;
  ProcessorProfile processor;
  VbeDescription vbe;  // version 0: no VBE BIOS
  std::vector<DeviceHeader> devices;  // the chain after NUL
  std::vector<DriveProfile> drives;   // A: on, up to LASTDRIVE
  std::vector<DiskGeometry> disks;    // as 13h 08h and 48h answer
};

// Everything VELKOR can read of the machine, from its description.
Profile Derive(const Machine& machine);

// The conventional memory VELKOR.EXE's block takes (PSP, image, .bss and
// stack), in paragraphs: the DOS build's own figure (derive.cpp).
extern const uint16_t kVelkorParagraphs;
// The same with the load image counted in whole 512-byte pages.
extern const uint16_t kVelkorPageParagraphs;

const std::vector<Machine>& AllMachines();
// The derived profiles of all machines, in the same order; the first is the default.
const std::vector<Profile>& AllProfiles();
const Profile& DefaultProfile();
// The profile of that name, or nullptr.
const Profile* FindProfile(const std::string& name);

}  // namespace sim
