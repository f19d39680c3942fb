// Drives VELKOR.EXE in DOSBox by a script of keys, waits and snapshots, the
// way vt::Session drives the core on the simulated PC. The DOS helper
// VTRUN.EXE runs VELKOR.EXE as its child and plays the script at the
// child's keyboard polls; Run() starts DOSBox headless and reads back what
// the helper wrote.
//
//   vt::DosboxSession s("hercules");
//   s.Idle().Snap().Key(sim::key::kEscape);
//   int code = s.Run();     // exit code, or -1 when the script ran out first
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/driver/snapshot.h"
#include "tests/dos/protocol.h"

namespace vt {

class DosboxSession {
 public:
  // machine: DOSBox's machine= setting (svga_s3, vgaonly, ega, cga, hercules...).
  explicit DosboxSession(const std::string& machine = "svga_s3");

  DosboxSession& Keys(const std::string& text);  // typed characters (UTF-8)
  DosboxSession& Key(uint16_t code);             // one key as the BIOS stores it
  DosboxSession& Idle(int polls = 2);            // until the program found no key `polls` times
  DosboxSession& Wait(int ms);                   // until the machine's timer has run ms on
  DosboxSession& Snap();
  DosboxSession& CtrlBreak();     // the keyboard BIOS's Ctrl-Break: interrupt 1Bh and 0000h
  DosboxSession& DosBreak();      // interrupt 23h, as DOS issues it on Ctrl-C
  DosboxSession& DivideByZero();  // a DIV by zero at one of the program's polls
  // Writes a byte of the first 64 KB (the keyboard flags at 0417h...).
  DosboxSession& SetByte(uint16_t offset, uint8_t value);

  // DOSBox's COM1 and COM2 as dummy devices; without this all four are off.
  DosboxSession& WithSerialPorts();

  // The DOS date and time the machine starts with (the BIOS tick count).
  DosboxSession& StartAt(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                         uint8_t second);

  // DOSBox's cycles: 0 for "max" (the default), else a fixed count per
  // millisecond, for figures of the program's speed.
  DosboxSession& Cycles(int perMs);

  // Every cell of the screen gets this attribute before the program starts.
  DosboxSession& PaintScreen(uint8_t attribute);

  // Runs VELKOR.EXE with the parameters; its exit code, or -1 when the
  // script ran out while it still ran (the helper then ends it by a break).
  // Throws std::runtime_error when DOSBox or the helper failed.
  int Run(const std::string& params = "");

  const std::vector<Snapshot>& snaps() const { return snaps_; }
  const Snapshot& snap(size_t i) const { return snaps_.at(i); }
  const Snapshot& start() const { return start_; }  // before the program ran
  const Snapshot& final() const { return final_; }  // after it ended
  // Per snapshot: the text screen segment and the DOS time when taken.
  const std::vector<vtdos::Screen>& screens() const { return screens_; }
  const vtdos::ResultHeader& result() const { return result_; }
  // The interrupt vectors that differ after the run from before it.
  std::vector<int> ChangedVectors() const;
  // The deepest use of VELKOR's stack in the run, in bytes.
  int StackUsed() const { return result_.stackUsed; }
  int StackSize() const { return header_.stackTop - header_.stackBottom; }
  // The failure line VELKOR writes for step DivideByZero.
  std::string ExpectedDivideLine() const;

 private:
  void Add(uint8_t kind, uint16_t arg = 0);

  std::string machine_;
  int cycles_ = 0;
  vtdos::ScriptHeader header_{};
  std::vector<vtdos::Step> steps_;
  bool serialPorts_ = false;
  vtdos::ResultHeader result_{};
  std::vector<vtdos::Screen> screens_;
  std::vector<Snapshot> snaps_;
  Snapshot start_, final_;
};

// Runs one DOS program in DOSBox and returns the file `output` it wrote.
std::string RunDosProgram(const std::string& exe, const std::string& output);

// What the user sees on the screen the helper saved.
Snapshot ToSnapshot(const vtdos::Screen& s);

}  // namespace vt
