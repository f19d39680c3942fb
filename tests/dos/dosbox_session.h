// Drives VELKOR.EXE in DOSBox by a script of keys, waits and snapshots, the
// way vt::Session drives the core on the simulated PC. The DOS helper
// VTRUN.EXE runs VELKOR.EXE as its child and plays the script at the
// child's keyboard polls; Run() starts DOSBox headless and reads back what
// the helper wrote.
//
//   vt::DosboxSession s("hercules");
//   s.Idle().Snap().Key(sim::key::kEscape);
//   int code = s.Run();     // exit code, or -1 when the script ran out first
//
// NextRun() starts a new run of VELKOR.EXE in the same DOSBox, for tables of
// short cases; run(i) holds each run's outcome, the plain accessors run 0's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/driver/snapshot.h"
#include "tests/dos/protocol.h"

namespace vt {

// What one run of VELKOR.EXE left.
struct DosRun {
  vtdos::ResultHeader result{};
  std::vector<vtdos::Screen> screens;  // per snapshot: the screen and the DOS time
  std::vector<Snapshot> snaps;
  Snapshot start, final;  // before the program ran, after it ended

  int ExitCode() const { return result.scriptRanOut ? -1 : result.exitCode; }
  // The interrupt vectors that differ after the run from before it.
  std::vector<int> ChangedVectors() const;
  // The failure line VELKOR writes for step DivideByZero.
  std::string ExpectedDivideLine() const;
  // The deepest use of VELKOR's stack in the run, in bytes.
  int StackUsed() const { return result.stackUsed; }
};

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
  // Writes a byte to an I/O port (02h to port 92h opens the A20 gate).
  DosboxSession& PortOut(uint16_t port, uint8_t value);
  // Interrupt 10h with these registers. The calls a run's script starts
  // with come before VELKOR.EXE starts (a mode, a font, a page, a cursor the
  // user leaves behind); later ones at the program's polls.
  DosboxSession& Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);
  // Every cell of the page shown gets this attribute; before VELKOR.EXE
  // starts when the run's script starts with it (after its video calls).
  DosboxSession& Paint(uint8_t attribute);
  // The program's idle polls so far and the BIOS tick count, into marks().
  DosboxSession& Mark();
  // DOS's memory and device chains as the helper walks them now, into the
  // run's result (block, device).
  DosboxSession& Chains();
  // The steps between LoopStart and LoopEnd run `passes` times in all.
  DosboxSession& LoopStart();
  DosboxSession& LoopEnd(int passes);
  // The steps after this run VELKOR.EXE anew (same DOSBox, same parameters).
  DosboxSession& NextRun();

  // After VELKOR.EXE, the same script again with another program as the
  // child, in the same DOSBox; its runs follow VELKOR's in runs().
  DosboxSession& Then(const std::string& exe);

  // The host's limit for the whole DOSBox run (60 s unless set).
  DosboxSession& TimeLimit(int seconds);

  // DOSBox's COM1 and COM2 as dummy devices; without this all four are off.
  DosboxSession& WithSerialPorts();

  // DOSBox 0.74-3 as a user starts it, whom the simulated profile "dosbox"
  // models: 16 MB and the two dummy serial ports of its default
  // configuration (EMS, XMS and UMBs are on in every run).
  DosboxSession& AsStartedPlain();

  // One line of DOSBox's configuration ("memsize", "2"; "ems", "false"),
  // in place of the runner's own value or added to the section.
  DosboxSession& Setting(const std::string& section, const std::string& key, const std::string& value);

  // The DOS date and time the machine starts with (the BIOS tick count).
  DosboxSession& StartAt(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                         uint8_t second);

  // DOSBox's cycles: 0 for "max" (the default), else a fixed count per
  // millisecond, for figures of the program's speed.
  DosboxSession& Cycles(int perMs);

  // Each run's program starts right after a timer tick, so that its
  // result's ticks from start to end time it to within one tick.
  DosboxSession& AlignStart();

  // Every cell of the screen gets this attribute before the program starts.
  DosboxSession& PaintScreen(uint8_t attribute);

  // A file put into C:\ before the run, and a command that the autoexec
  // runs before the helper (imgmount ...).
  DosboxSession& AddFile(const std::string& name, const std::string& content);
  DosboxSession& Before(const std::string& command);
  // A command the autoexec runs after the last program (mem > MEM.TXT).
  DosboxSession& After(const std::string& command);
  // A file of C:\ as the run left it; empty when there is none.
  std::string File(const std::string& name) const;

  // A DOS open (function 3Dh) of a path on this drive, or its free space
  // (36h), finds the drive not ready and raises DOS's critical error,
  // interrupt 24h; the handler's answer decides what the call returns
  // (Fail: carry and 0053h; 36h: FFFFh).
  DosboxSession& NotReadyDrive(char letter);

  // BREAK ON (DOS function 3301h) before VELKOR.EXE starts: DOSBox's shell
  // has no BREAK command.
  DosboxSession& BreakOn();

  // Runs VELKOR.EXE with the parameters; the exit code of the first run, or
  // -1 when its script ran out while it still ran (the helper then ends it
  // by a break). Throws std::runtime_error when DOSBox or the helper failed.
  int Run(const std::string& params = "");

  size_t runs() const { return runs_.size(); }
  const DosRun& run(size_t i) const { return runs_.at(i); }

  const std::vector<Snapshot>& snaps() const { return runs_.at(0).snaps; }
  const Snapshot& snap(size_t i) const { return snaps().at(i); }
  const Snapshot& start() const { return runs_.at(0).start; }
  const Snapshot& final() const { return runs_.at(0).final; }
  const std::vector<vtdos::Screen>& screens() const { return runs_.at(0).screens; }
  const vtdos::ResultHeader& result() const { return runs_.at(0).result; }
  std::vector<vtdos::Mark> marks() const;
  std::vector<int> ChangedVectors() const { return runs_.at(0).ChangedVectors(); }
  int StackUsed() const { return runs_.at(0).StackUsed(); }
  int StackSize() const { return header_.stackTop - header_.stackBottom; }
  std::string ExpectedDivideLine() const { return runs_.at(0).ExpectedDivideLine(); }

 private:
  void Add(uint8_t kind, uint16_t arg = 0);

  std::string machine_;
  int cycles_ = 0;
  vtdos::ScriptHeader header_{};
  std::vector<vtdos::Step> steps_;
  bool serialPorts_ = false;
  struct ConfLine {
    std::string section, key, value;
  };
  std::vector<ConfLine> settings_;
  int timeLimit_ = 60;
  std::string then_;
  std::vector<DosRun> runs_;
  std::vector<std::pair<std::string, std::string>> addedFiles_;
  std::string before_, after_;
  std::vector<std::pair<std::string, std::string>> files_;
};

// Runs the autoexec commands in DOSBox with C: on a fresh folder that holds
// the files (name, content); the folder's files afterwards, by name.
std::vector<std::pair<std::string, std::string>> RunDosCommands(
    const std::vector<std::pair<std::string, std::string>>& files, const std::string& commands);

// Runs one DOS program in DOSBox and returns the file `output` it wrote.
std::string RunDosProgram(const std::string& exe, const std::string& output);

// What the user sees on the screen the helper saved.
Snapshot ToSnapshot(const vtdos::Screen& s);

}  // namespace vt
