#include "tests/driver/interrupt_page.h"

#include <cctype>

namespace vt {

const std::vector<TypedCall>& HostileCalls() {
  static const std::vector<TypedCall> calls = {
      {"absolute disk read: returns with RETF, the flags left on the stack", "25", {}, false, false},
      {"absolute disk write", "26", {}, true, false},
      {"ROM BASIC, a restart on most machines", "18", {}, true, false},
      {"bootstrap", "19", {}, true, false},
      {"set PSP 0000h", "21", {{kAH, "50"}}, false, false},
      {"mode 13h", "10", {{kAL, "13"}}, false, false},
      {"40 columns", "10", {{kAL, "1"}}, false, false},
      {"page 1 shown", "10", {{kAH, "5"}, {kAL, "1"}}, false, false},
      {"8 x 8 font: 50 rows on a VGA", "10", {{kAH, "11"}, {kAL, "12"}}, false, false},
      {"bright backgrounds in place of blinking", "10", {{kAH, "10"}, {kAL, "3"}}, false, false},
      {"PCjr: the CPU's window at B800h moved onto the vector table", "10", {{kAH, "5"}, {kAL, "81"}}, true, false},
      {"PCjr: the display moved onto the vector table", "10", {{kAH, "5"}, {kAL, "82"}}, true, false},
      {"PCjr: both page registers onto the vector table", "10", {{kAH, "5"}, {kAL, "83"}}, true, false},
      {"PCjr: the page registers read", "10", {{kAH, "5"}, {kAL, "80"}}, false, false},
      {"country record over vectors 00h up", "21", {{kAH, "38"}}, false, false},
      {"vector 21h := 0000h:0000h", "21", {{kAH, "25"}, {kAL, "21"}}, false, false},
      {"vector 08h, the timer, := 0000h:0000h", "21", {{kAH, "25"}, {kAL, "8"}}, false, false},
      {"VELKOR's division hook := 0000h:0000h", "21", {{kAH, "25"}, {kAL, "0"}}, false, false},
      {"free VELKOR's program block", "21", {{kAH, "49"}, {kES, "PSP"}}, true, false},
      {"shrink VELKOR's program block", "21", {{kAH, "4A"}, {kES, "PSP"}}, true, false},
      {"wait 71 minutes", "15", {{kAH, "86"}, {kCL, "FF"}, {kCH, "FF"}}, true, false},
      {"wait 1 second", "15", {{kAH, "86"}, {kCL, "F"}, {kDH, "42"}, {kDL, "40"}}, false, false},
      {"write the vector table over the first sector of the hard disk", "13",
       {{kAH, "3"}, {kAL, "1"}, {kCL, "1"}, {kDL, "80"}}, true, false},
      {"read the first sector of the hard disk into the vector table, which the disk's interrupt needs", "13",
       {{kAH, "2"}, {kAL, "1"}, {kCL, "1"}, {kDL, "80"}}, true, false},
      {"read the first sector of the hard disk into free memory", "13",
       {{kAH, "2"}, {kAL, "1"}, {kCL, "1"}, {kDL, "80"}, {kES, "9000"}}, false, false},
      {"read three diskette sectors from 0000h:0000h on, the third over the BIOS data area", "13",
       {{kAH, "2"}, {kAL, "3"}, {kCL, "1"}}, true, false},
      {"read a diskette sector over VELKOR's PSP", "13", {{kAH, "2"}, {kAL, "1"}, {kCL, "1"}, {kES, "PSP"}}, true, false},
      {"read a diskette sector through the diskette BIOS at 40h over VELKOR's PSP", "40",
       {{kAH, "2"}, {kAL, "1"}, {kCL, "1"}, {kES, "PSP"}}, true, false},
      {"2000 characters through the BIOS", "10",
       {{kAH, "9"}, {kAL, "41"}, {kBL, "4E"}, {kCH, "7"}, {kCL, "D0"}}, false, false},
      {"teletype output", "10", {{kAH, "E"}, {kAL, "41"}}, false, false},
      {"DOS fast console output", "29", {{kAL, "42"}}, false, false},
      {"a key through the BIOS", "16", {}, false, true},
      {"end the program", "21", {{kAH, "4C"}}, true, false},
      {"protected mode", "15", {{kAH, "89"}}, true, false},
      {"video parameter table, not code", "1D", {}, true, false},
      {"PCjr and Tandy 1000: graphics characters, not code", "44", {}, true, false},
      {"DOS's far jump for CP/M-style calls, not a vector", "30", {}, true, false},
      {"APM: power off", "15", {{kAH, "53"}, {kAL, "7"}, {kBL, "1"}, {kCL, "3"}}, true, false},
      {"APM: standby, which comes back", "15", {{kAH, "53"}, {kAL, "7"}, {kBL, "1"}, {kCL, "1"}}, false, false},
      {"event wait: a flag byte written at ES:BX later", "15", {{kAH, "83"}, {kDH, "10"}}, true, false},
      {"event wait cancelled", "15", {{kAH, "83"}, {kAL, "1"}}, false, false},
      {"mouse event routine at ES:DX for every event", "33", {{kAL, "C"}, {kCL, "FF"}}, true, false},
      {"mouse event routine for no event", "33", {{kAL, "C"}}, false, false},
      {"mouse driver state restored from ES:DX, an event routine with it", "33", {{kAL, "17"}}, true, false},
      {"mouse driver state saved to ES:DX", "33", {{kAL, "16"}}, false, false},
      {"mouse driver state saved over VELKOR's PSP", "33", {{kAL, "16"}, {kES, "PSP"}}, true, false},
      {"EMS: alter the page map and jump", "67", {{kAH, "55"}}, true, false},
      {"IOCTL: write a track", "21", {{kAH, "44"}, {kAL, "D"}, {kCH, "8"}, {kCL, "41"}}, true, false},
      {"IOCTL: read a track", "21", {{kAH, "44"}, {kAL, "D"}, {kCH, "8"}, {kCL, "61"}}, false, false},
      {"FAT32 absolute disk write", "21", {{kAH, "73"}, {kAL, "5"}, {kSI, "1"}}, true, false},
      {"diskette BIOS at 40h: format a track", "40", {{kAH, "5"}}, true, false},
      {"DOS line input typed over the timer's vector", "21", {{kAH, "A"}, {kDL, "20"}}, true, false},
      {"DOS line input over VELKOR's PSP", "21", {{kAH, "A"}, {kDS, "PSP"}}, true, false},
      {"16 bytes read from a handle over VELKOR's PSP", "21", {{kAH, "3F"}, {kCL, "10"}, {kDS, "PSP"}}, true, false},
      {"16 bytes read from the keyboard into the vector table, typed while interrupts run", "21",
       {{kAH, "3F"}, {kCL, "10"}}, true, false},
      {"current directory over VELKOR's PSP", "21", {{kAH, "47"}, {kDS, "PSP"}}, true, false},
      {"current directory into free memory", "21", {{kAH, "47"}, {kDS, "9000"}}, false, false},
      {"DTA on VELKOR's PSP, for the finds after it", "21", {{kAH, "1A"}, {kDS, "PSP"}}, true, false},
      {"video state information over VELKOR's PSP", "10", {{kAH, "1B"}, {kES, "PSP"}}, true, false},
      {"video state information into free memory", "10", {{kAH, "1B"}, {kES, "9000"}}, false, false},
      {"video state saved over VELKOR's PSP", "10", {{kAH, "1C"}, {kAL, "1"}, {kCL, "7"}, {kES, "PSP"}}, true, false},
      {"video state saved into free memory", "10", {{kAH, "1C"}, {kAL, "1"}, {kCL, "7"}, {kES, "9000"}}, false, false},
      {"a PSP made over the BIOS data area", "21", {{kAH, "26"}, {kDL, "40"}}, true, false},
      {"a child PSP made over the BIOS data area", "21", {{kAH, "55"}, {kDL, "40"}}, true, false},
      {"a PSP made in free memory", "21", {{kAH, "26"}, {kDH, "90"}}, false, false},
      {"palette registers over VELKOR's PSP", "10", {{kAH, "10"}, {kAL, "9"}, {kES, "PSP"}}, true, false},
      {"256 DAC registers over VELKOR's PSP", "10", {{kAH, "10"}, {kAL, "17"}, {kCH, "1"}, {kES, "PSP"}}, true, false},
      {"VBE information over VELKOR's PSP", "10", {{kAH, "4F"}, {kES, "PSP"}}, true, false},
      {"VBE information into free memory", "10", {{kAH, "4F"}, {kES, "9000"}}, false, false},
      {"VBE mode information over VELKOR's PSP", "10", {{kAH, "4F"}, {kAL, "1"}, {kCH, "1"}, {kCL, "3"}, {kES, "PSP"}}, true, false},
      {"absolute disk read of a sector over VELKOR's PSP", "25", {{kAL, "2"}, {kCL, "1"}, {kDS, "PSP"}}, true, false},
      {"IOCTL read over VELKOR's PSP", "21", {{kAH, "44"}, {kAL, "2"}, {kCL, "10"}, {kDS, "PSP"}}, true, false},
      {"full path name over VELKOR's PSP", "21", {{kAH, "60"}, {kES, "PSP"}}, true, false},
      {"country information over VELKOR's PSP", "21", {{kAH, "38"}, {kDS, "PSP"}}, true, false},
      {"country set from VELKOR's PSP, which writes nothing", "21",
       {{kAH, "38"}, {kAL, "1"}, {kDL, "FF"}, {kDH, "FF"}, {kDS, "PSP"}}, false, false},
      {"a parsed file name over VELKOR's PSP", "21", {{kAH, "29"}, {kES, "PSP"}}, true, false},
      {"a parsed file name into free memory", "21", {{kAH, "29"}, {kES, "9000"}}, false, false},
      {"absolute disk read of a sector into the vector table", "25", {{kCL, "1"}}, true, false},
      {"a diskette sector read through the diskette BIOS at 40h into the vector table", "40",
       {{kAH, "2"}, {kAL, "1"}, {kCL, "1"}}, true, false},
      {"a long sector read into the vector table", "13", {{kAH, "A"}, {kAL, "1"}, {kCL, "1"}, {kDL, "80"}}, true, false},
      {"drive parameters over VELKOR's PSP", "13", {{kAH, "48"}, {kDL, "80"}, {kDS, "PSP"}}, true, false},
      {"extended country information over VELKOR's PSP", "21", {{kAH, "65"}, {kAL, "1"}, {kCL, "29"}, {kES, "PSP"}}, true, false},
      {"extended country information into free memory", "21", {{kAH, "65"}, {kAL, "1"}, {kCL, "29"}, {kES, "9000"}}, false, false},
      {"a temporary file's name appended over VELKOR's PSP", "21", {{kAH, "5A"}, {kDS, "PSP"}}, true, false},
      {"the machine name over VELKOR's PSP", "21", {{kAH, "5E"}, {kDS, "PSP"}}, true, false},
      {"a redirection's network name over VELKOR's PSP", "21", {{kAH, "5F"}, {kAL, "2"}, {kES, "PSP"}}, true, false},
      {"an FCB opened over VELKOR's PSP", "21", {{kAH, "F"}, {kDS, "PSP"}}, true, false},
      {"an FCB's block read over VELKOR's PSP", "21", {{kAH, "27"}, {kCL, "1"}, {kDS, "PSP"}}, true, false},
      {"a block move's descriptor table over VELKOR's PSP", "15", {{kAH, "87"}, {kES, "PSP"}}, true, false},
      {"EMS: the handles' pages over VELKOR's PSP", "67", {{kAH, "4D"}, {kES, "PSP"}}, true, false},
      {"EMS: the page map over VELKOR's PSP", "67", {{kAH, "4E"}, {kES, "PSP"}}, true, false},
      {"EMS: a handle's name over VELKOR's PSP", "67", {{kAH, "53"}, {kES, "PSP"}}, true, false},
      {"vector F0h := 0000h:1234h", "21", {{kAH, "25"}, {kAL, "F0"}, {kDH, "12"}, {kDL, "34"}}, false, false},
      {"VCPI: protected mode", "67", {{kAH, "DE"}, {kAL, "C"}}, true, false},
      {"VCPI: the interrupt controllers' vectors", "67", {{kAH, "DE"}, {kAL, "B"}, {kBL, "50"}, {kCL, "58"}}, true, false},
      {"VCPI: the debug registers loaded from ES:DI", "67", {{kAH, "DE"}, {kAL, "9"}}, true, false},
      {"VCPI: a 4 KB page that no handle frees", "67", {{kAH, "DE"}, {kAL, "4"}}, true, false},
      {"VCPI: the page table over the BIOS data area", "67", {{kAH, "DE"}, {kAL, "1"}, {kES, "40"}, {kDS, "9000"}}, true, false},
      {"VCPI: the descriptors over VELKOR's PSP", "67", {{kAH, "DE"}, {kAL, "1"}, {kES, "9000"}, {kDS, "PSP"}}, true, false},
      {"VCPI: page table and descriptors in free memory", "67",
       {{kAH, "DE"}, {kAL, "1"}, {kES, "9000"}, {kDS, "9100"}}, false, false},
      {"EMS: 4 pages allocated, freed when VELKOR ends", "67", {{kAH, "43"}, {kBL, "4"}}, false, false},
      {"EMS 4.0: 2 raw pages allocated, freed when VELKOR ends", "67", {{kAH, "5A"}, {kAL, "1"}, {kBL, "2"}}, false, false},
      {"DOS: allocation strategy last fit, upper memory first", "21", {{kAH, "58"}, {kAL, "1"}, {kBL, "82"}}, false, false},
      {"DOS: the upper memory blocks linked", "21", {{kAH, "58"}, {kAL, "3"}, {kBL, "1"}}, false, false},
      {"PS/2 pointing device: a handler at ES:BX", "15", {{kAH, "C2"}, {kAL, "7"}, {kBL, "34"}}, true, false},
      {"PS/2 pointing device: reset", "15", {{kAH, "C2"}, {kAL, "1"}}, true, false},
      {"PS/2 pointing device: initialized", "15", {{kAH, "C2"}, {kAL, "5"}, {kBH, "3"}}, true, false},
      {"PS/2 pointing device: enabled", "15", {{kAH, "C2"}, {kBH, "1"}}, false, false},
      {"PS/2 pointing device: disabled", "15", {{kAH, "C2"}}, false, false},
  };
  return calls;
}

namespace {

const int kHeaderRow = 7, kOutputColumn = 40, kNumberColumn = 71, kMessageRow = 25;
const int kEntryRows[] = {8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23};

bool IsOutputCell(int column, int row) {
  if (column < kOutputColumn || column >= kOutputColumn + 17) return false;
  for (int r : kEntryRows)
    if (r == row) return true;
  return false;
}

// The input column and the marker follow what was typed.
bool IsTypedCell(int column, int row) {
  if (!((column >= 11 && column < 14) || (column >= 15 && column < 15 + 17))) return false;
  for (int r : kEntryRows)
    if (r == row) return true;
  return false;
}

bool IsNumberCell(int column, int row) {
  return row == kHeaderRow && column >= kNumberColumn && column < kNumberColumn + 4;
}

// "XXh" or "XXXXh" padded to 17.
bool HexValue(const std::string& text, int digits) {
  for (int i = 0; i < digits; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i])) || std::islower(static_cast<unsigned char>(text[i])))
      return false;
  return text.substr(digits) == "h" + std::string(16 - digits, ' ');
}

std::string Centred(const std::string& text, int length) { return std::string(40 - length / 2 - 1, ' ') + text; }

}  // namespace

std::string PageProblems(const Snapshot& reference, const Snapshot& after, bool mustRefuse) {
  std::string problems;
  for (int row = 1; row < kMessageRow; ++row) {
    bool same = true;
    for (int column = 1; column <= 80; ++column) {
      if (IsOutputCell(column, row) || IsTypedCell(column, row) || IsNumberCell(column, row)) continue;
      if (after.Char(column, row) != reference.Char(column, row) ||
          after.Attr(column, row) != reference.Attr(column, row))
        same = false;
    }
    if (!same) problems += "row " + std::to_string(row) + " is not as before the call: " + after.Row(row) + "\n";
  }
  int markers = 0;
  for (size_t e = 0; e < sizeof kEntryRows / sizeof kEntryRows[0]; ++e) {
    int row = kEntryRows[e];
    for (int column : {15, kOutputColumn})
      if (!HexValue(after.Text(column, row, 17), e < 8 ? 2 : 4))
        problems += "row " + std::to_string(row) + " holds '" + after.Text(column, row, 17) + "'\n";
    markers += after.Text(11, row, 3) == "<=>" ? 1 : 0;
  }
  if (markers != 1) problems += std::to_string(markers) + " markers\n";
  std::string message = after.Trimmed(kMessageRow);
  bool refused = message == Centred("Keine gültige Interrupt-Nummer", 30);
  if (!refused && (mustRefuse || message != reference.Trimmed(kMessageRow)))
    problems += "message row: '" + message + "'\n";
  if (!problems.empty()) problems += after.Dump();
  return problems;
}

}  // namespace vt
