// Machine profiles of the simulated PC: what differs between machines where
// the pages show it. Each device family keeps its settings in its own group.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "probes/machine.h"

namespace sim {

struct BiosProfile {
  uint8_t modelByte = 0xFC;      // F000h:FFFEh
  std::string date = "01/01/90";  // 8 characters at F000h:FFF5h
  uint16_t equipment = 0x4463;   // interrupt 11h
  uint16_t baseMemoryKb = 640;   // interrupt 12h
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

// The port table of the BIOS data area (0 = no port), the BIOS timeouts,
// and what is plugged in: a modem on COM1, a printer on LPT1.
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

struct DosProfile {
  uint8_t major = 6, minor = 22;  // interrupt 21h function 30h
  uint8_t oem = 0;
  uint16_t country = 49;          // 49 = Germany, 1 = USA: the record of function 38h
  uint8_t countryRecordSize = 34;  // the bytes of it DOS writes
  // Function 0Bh asks the keyboard BIOS, a keyboard poll as MS-DOS's console
  // driver makes it; DOSBox's DOS looks at the BIOS buffer itself.
  bool consoleAsksBios = true;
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

// The keyboard the BIOS flags in 0496h and 0497h (keyboard_bios.cpp).
struct KeyboardProfile {
  uint8_t kind = 2;  // 0 XT (83 keys), 1 AT (84 keys), 2 MF-2 (enhanced)
  bool numLock = true;        // on at start (0417h bit 5), with its LED
  bool acknowledged = false;  // 0497h bit 4 set by the BIOS's last keyboard command
};

// DOS beyond its version: settings, drives, memory (dos_system.cpp).
struct DosSettingsProfile {
  bool breakCheck = false;               // BREAK=ON
  bool verify = false;                   // VERIFY ON
  uint16_t strategy = 0;                 // allocation strategy, 0 = first fit
  uint8_t switchChar = '/';              // function 37h
  uint16_t systemCodePage = 437;         // function 6601h (DOS 3.30 on)
  uint16_t activeCodePage = 437;
  std::string drives = "rrf";            // drives from A: on: r removable, f fixed, - none
  int listBlockDevices = -1;             // the list of lists' count; -1: one per drive letter
  uint8_t lastDrive = 5;                 // LASTDRIVE=E
  uint8_t currentDrive = 2;              // 0 = A:
  uint8_t bootDrive = 3;                 // 1 = A: (function 3305h, DOS 4 on)
  uint16_t systemParagraphs = 0x0400;    // drivers, buffers, files below the shell
  uint16_t shellParagraphs = 0x0100;     // COMMAND.COM's resident part
  int64_t secondsSinceBoot = 1500;       // start-up time stamp of handle 0, before the run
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

// The processor as far as a software interrupt shows it: the FLAGS the
// program runs with, which the handler finds and an IRET gives back (bit 1
// always set, interrupts enabled; an 8086 reads bits 12-15 as 1).
struct CpuProfile {
  uint16_t flags = 0x0202;
};

struct Profile {
  std::string name;
  std::string description;
  BiosProfile bios;
  VideoProfile video;
  CmosProfile cmos;
  DosProfile dos;
  PortsProfile ports;
  MemoryProfile memory;
  DosSettingsProfile dosSettings;
  KeyboardProfile keyboard;
  DisketteProfile diskette;
  MouseProfile mouse;
  ResidentProfile resident;
  CpuProfile cpu;
};

const Profile& DefaultProfile();
// The profile of that name, or nullptr.
const Profile* FindProfile(const std::string& name);
const std::vector<Profile>& AllProfiles();

}  // namespace sim
