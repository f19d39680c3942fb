// The simulated PC: 1 MB of memory (addresses wrap at 20 bits), ROM that
// ignores writes, an interrupt vector table whose vectors point at addresses
// that C++ handlers serve, I/O ports, and the devices behind them.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/simulated/clock.h"
#include "platform/simulated/mouse.h"
#include "platform/simulated/profile.h"
#include "probes/machine.h"

namespace sim {

struct PortSet;

enum class IdleKind {
  KeyPoll,  // the program asked for a key and none was waiting
  Wait,     // the program waits (interrupt 15h 86h, or for a key)
};

class Pc {
 public:
  using Handler = std::function<void(Registers&)>;
  using PortRead = std::function<uint8_t()>;
  using PortWrite = std::function<void(uint8_t)>;

  Pc(const Profile& profile, Clock& clock);
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  static uint32_t Linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
  }

  // Memory as the program sees it: ROM ignores writes; reads of the tick
  // count bring it up to the clock first.
  uint8_t Read8(uint32_t address);
  uint16_t Read16(uint32_t address);
  void Write8(uint32_t address, uint8_t value) {
    address &= 0xFFFFF;
    if (romPage_[address >> 12] || memory_[address] == value) return;
    memory_[address] = value;
    if (address - 0xB0000 < 0x10000) ++videoChanges;
  }
  void Write16(uint32_t address, uint16_t value);
  // Set-up access that bypasses ROM protection.
  uint8_t* Raw(uint32_t address) { return &memory_[address & 0xFFFFF]; }
  void Store8(uint32_t address, uint8_t v) { memory_[address & 0xFFFFF] = v; }
  void Store16(uint32_t address, uint16_t v);
  void StoreBytes(uint32_t address, const void* data, size_t n);
  void MarkRom(uint32_t from, uint32_t to);  // inclusive range, whole 4 KB pages
  void ClearRom() { romPage_.fill(false); }  // a capture's machine marks its own

  // Services: a handler at a far address; a vector may point at it.
  void Serve(FarAddress at, Handler handler, uint8_t returnOpcode = 0xCF);
  // Serves the handler at the next free address of the ROM service area
  // and points the vector at it.
  FarAddress HookInterrupt(uint8_t number, Handler handler);
  // The next free address of the DOS service area, served by the handler.
  FarAddress ServeDosRoutine(Handler handler, uint8_t returnOpcode);
  void SetVector(uint8_t number, FarAddress at);
  FarAddress Vector(uint8_t number);
  // asProgram: the flags handed in have IF set, as a program's INT pushes
  // them, even while the caller holds interrupts off.
  void Interrupt(uint8_t number, Registers& regs, bool asProgram = false);
  void FarCall(FarAddress routine, Registers& regs);
  // The linear addresses that handlers serve, in ascending order.
  std::vector<uint32_t> ServedAddresses() const;

  // DOS functions by AH, dispatched by the interrupt 21h handler.
  void SetDosFunction(uint8_t ah, Handler handler) { dosFunctions_[ah] = std::move(handler); }
  // Answers of resident programs on the multiplex interrupt 2Fh: by the
  // whole AX first, else by AH (the program's multiplex number); a call
  // nobody answers comes back unchanged.
  void SetMultiplexAnswer(uint16_t ax, Handler handler) { multiplexByAx_[ax] = std::move(handler); }
  void SetMultiplexNumber(uint8_t ah, Handler handler) { multiplexByAh_[ah] = std::move(handler); }
  void AnswerMultiplex(Registers& regs);  // the interrupt 2Fh handler

  void ServePort(uint16_t port, PortRead read, PortWrite write = nullptr);
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  // Time.
  Clock& clock() { return clock_; }
  // The machine's own date and time: the clock's, or on a PC without a
  // clock chip what DOS has counted since it started at 1.1.1980 0:00
  // (nobody typed the date).
  int64_t Now() { return clock_.Now() + clockOffset_; }
  void SyncTicks();
  void Wait(int64_t micros);  // lets the front-end run while time passes

  // The keyboard: keys the front-end or a test types.
  // Scan code in the high byte; false when the buffer takes no key (full).
  bool PushKey(uint16_t code);
  void PressInsert();           // toggles the Insert flag and stores the key
  bool KeyBufferEmpty();
  uint16_t PeekKey();
  uint16_t PopKey();

  // Called when the program has nothing to do but wait for its machine.
  std::function<void(IdleKind)> onIdle;
  uint64_t keyPolls = 0;
  // The program's reads at a segment and offset past FFFFFh (they wrap, as
  // on an 8086 or with A20 off), for the tests of what may never read there.
  uint64_t readsPastMegabyte = 0;
  // Counts writes that changed text video memory, so a front-end redraws
  // only when there is something new to show.
  uint64_t videoChanges = 0;
  // Ctrl-Break pressed (by the front-end, a signal, a test): the keyboard
  // BIOS acts on it at the machine's next step, as CtrlBreak does.
  bool breakRequested = false;
  // What the keyboard BIOS does on Ctrl-Break: the buffer emptied, bit 7 of
  // 0471h set, interrupt 1Bh called, 0000h stored. Counted in ctrlBreaks.
  void CtrlBreak();
  void TakeCtrlBreak() {
    if (breakRequested && !interruptsHeld_) {
      breakRequested = false;
      CtrlBreak();
    }
  }
  uint64_t ctrlBreaks = 0;
  // Calls of each software interrupt by the program, made or skipped by a
  // null vector alike.
  std::array<uint64_t, 256> interruptCalls{};

  // Hardware interrupts (the keyboard's) that the program can hold off:
  // an event raised while they are held runs at the release.
  uint16_t HoldHardwareInterrupts();
  void ReleaseHardwareInterrupts(uint16_t token);
  void RaiseHardwareInterrupt(std::function<void()> event);
  bool HardwareInterruptsHeld() const { return interruptsHeld_; }
  uint16_t CallerFlags() const;
  void Call(FarAddress routine, Registers& regs, uint16_t flags);
  // A test's hardware interrupt, raised right after the program's next read
  // of memory.
  std::function<void()> interruptAfterRead;
  void AfterProgramRead();
  // The mouse behind the simulated driver (interrupt 33h).
  MouseState mouse;

  // What the program writes to DOS handles 1 and 2 (function 40h), in code
  // page 437 with CR LF. A writer set by the front-end takes the bytes
  // instead and answers how many it took, or -1 for an error.
  std::function<int(uint16_t handle, const uint8_t* data, uint16_t count)> handleWriter;
  std::string standardOutput, standardError;
  // Standard output redirected to a file (VELKOR /S > FILE): function 40h
  // writes at the file's position, 42h moves it, 4400h says it is no
  // device; the file takes at most room bytes, as a disk that fills up.
  struct OutputFile {
    bool redirected = false;
    std::string bytes;
    uint32_t at = 0;
    uint32_t room = 0xFFFFFFFF;
  } outputFile;

  const Profile& profile() const { return profile_; }
  // The program's buffer for the services' records: 512 bytes and the 64
  // of its own writes (the simulated DOS puts it into the program's block).
  FarAddress scratch() const { return scratch_; }
  void SetScratch(FarAddress at) { scratch_ = at; }
  uint16_t VideoSegment();

  // The serial and parallel ports and their devices (ports.h).
  std::shared_ptr<PortSet> ports;

  void Idle(IdleKind kind) {
    if (onIdle) onIdle(kind);
    TakeCtrlBreak();
  }

  // DOS's check for a break on entry to function ah of interrupt 21h (DOS
  // installs it).
  std::function<void(uint8_t ah)> dosBreakCheck;

 private:
  void InstallBios();
  void InstallDos();

  const Profile profile_;
  Clock& clock_;
  std::vector<uint8_t> memory_;
  std::array<bool, 256> romPage_{};  // per 4 KB page: writes are ignored
  std::unordered_map<uint32_t, Handler> services_;
  std::unordered_map<uint16_t, std::pair<PortRead, PortWrite>> ports_;
  std::array<Handler, 256> dosFunctions_;
  std::unordered_map<uint16_t, Handler> multiplexByAx_;
  std::array<Handler, 256> multiplexByAh_;
  uint16_t nextRomService_ = 0xE000;
  uint16_t nextDosService_ = 0x0400;
  FarAddress scratch_{0x0060, 0x0000};
  int64_t lastDay_ = -1;
  int64_t clockOffset_ = 0;
  bool interruptsHeld_ = false;
  std::vector<std::function<void()>> heldEvents_;
};

// The PC behind the machine access operations of the host build.
extern Pc* current;

// Writes to standard output (1) or standard error (2) as function 40h does:
// to the front-end's writer, else the PC's buffers. The bytes taken, or -1.
int WriteStandardHandle(Pc& pc, uint16_t handle, const uint8_t* data, uint16_t count);
// Writes to the console device itself, whatever the handles are
// redirected to: the screen through the video BIOS's teletype, and a copy
// in the PC's buffer of standard output or error when nothing is redirected.
void WriteConsole(Pc& pc, uint16_t handle, const uint8_t* data, uint16_t count);

// The program's start and end as DOS sees them: EXEC saves 22h, 23h and
// 24h in the current PSP; the end (function 4Ch, DOS's abort) puts them
// back from there and leaves the program with the code.
void StartProgram(Pc& pc);
[[noreturn]] void EndProgram(Pc& pc, uint8_t code);
// The running program's PSP segment: DOS's current one, on a replay the
// replayer's (a real PC's DOS keeps its own elsewhere).
uint16_t ProgramPsp(Pc& pc);

// Device families: each installs its services on a new PC.
void InstallVideoBios(Pc& pc);
void InstallKeyboardBios(Pc& pc);
void InstallSystemBios(Pc& pc);
void InstallCmos(Pc& pc);
void InstallTimeBios(Pc& pc);
void InstallDosCore(Pc& pc);
void InstallDosConsole(Pc& pc);
void InstallDosHandles(Pc& pc);
void InstallPorts(Pc& pc);
void InstallMultiplex(Pc& pc);
void InstallMemoryManagers(Pc& pc);
void InstallDosSystem(Pc& pc);
void InstallDosProcess(Pc& pc);
void InstallDosDrives(Pc& pc);  // after the memory managers and DOS's system
void InstallDiskette(Pc& pc);
void InstallMouseDriver(Pc& pc);
void InstallResidentPrograms(Pc& pc);

}  // namespace sim
