// DOS console functions that read the keyboard through the BIOS buffer,
// and the two that write characters to standard output.
// Input comes from interrupt 16h, as the console driver takes it, so a wait
// for a key is the BIOS's wait; echo goes to standard output like any other
// console output of this DOS.
#include <memory>
#include <string>

#include "platform/simulated/addresses.h"
#include "platform/simulated/pc.h"

namespace sim {
namespace {

const uint8_t kCtrlC = 0x03, kBackspace = 0x08, kBell = 0x07, kTab = 0x09, kReturn = 0x0D;

// The console driver's state: the scan code of an extended key whose
// first byte (00h) was handed out already.
struct Console {
  bool scanPending = false;
  uint8_t scan = 0;
};

void Echo(Pc& pc, const std::string& text) {
  WriteStandardHandle(pc, 1, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint16_t>(text.size()));
}

Registers Bios(Pc& pc, uint8_t ah) {
  Registers x = ZeroRegisters();
  x.SetAH(ah);
  pc.Interrupt(0x16, x);
  return x;
}

// The next character, waiting as interrupt 16h 00h waits; an extended key
// gives 00h now and its scan code next time.
uint8_t ReadChar(Pc& pc, Console& con) {
  if (con.scanPending) {
    con.scanPending = false;
    return con.scan;
  }
  uint16_t key = Bios(pc, 0x00).ax;
  uint8_t ch = static_cast<uint8_t>(key);
  if (ch == 0x00) {
    con.scanPending = true;
    con.scan = static_cast<uint8_t>(key >> 8);
  }
  return ch;
}

// Without waiting: whether ReadChar would return at once.
bool CharWaiting(Pc& pc, Console& con) { return con.scanPending || !Bios(pc, 0x01).Zero(); }

// A break seen by DOS: "^C" on the console, then interrupt 23h, the
// program's break handler. A handler that comes back (IRET) lets DOS go on
// with the call from its start; one that ends the program never returns.
void SignalBreak(Pc& pc, Console& con) {
  con.scanPending = false;
  static const uint8_t kEcho[] = {'^', 'C', '\r', '\n'};
  WriteConsole(pc, 1, kEcho, sizeof kEcho);
  Registers r = ZeroRegisters();
  pc.Interrupt(0x23, r);
}

// A character a reading function took: Ctrl-C, or the 0000h of Ctrl-Break
// (its first byte given out, its scan code 00h waiting) is a break.
bool IsBreak(Pc& pc, Console& con, uint8_t ch) {
  if (ch != kCtrlC && !(ch == 0x00 && con.scanPending && con.scan == 0x00)) return false;
  SignalBreak(pc, con);
  return true;
}

// A reading call starts anew after each break whose handler came back. A
// keyboard service that gives nothing but breaks (16h pointing at a plain
// IRET gives 0000h for ever) would hold the machine in the call for good;
// after this many breaks in one call the character is given out as read.
const int kBreaksInOneCall = 256;
const int kReadsInOneLine = 4096;

// The next character for a reading call that checks for a break.
uint8_t ReadCheckingBreak(Pc& pc, Console& con) {
  for (int breaks = 0;; ++breaks) {
    uint8_t ch = ReadChar(pc, con);
    if (breaks == kBreaksInOneCall || !IsBreak(pc, con, ch)) return ch;
  }
}

// The check DOS makes on entry to a call, without waiting: a Ctrl-C or
// Ctrl-Break's 0000h at the head of the buffer is taken out as the break.
void BreakWaiting(Pc& pc, Console& con) {
  if (con.scanPending || pc.KeyBufferEmpty()) return;
  uint16_t key = pc.PeekKey();
  if (key != 0x0000 && static_cast<uint8_t>(key) != kCtrlC) return;
  pc.PopKey();
  SignalBreak(pc, con);
}

// Function 0Ah: a line into DS:DX; byte 0 holds the room including the
// closing CR, byte 1 gets the count without it.
void ReadLine(Pc& pc, Console& con, Registers& r) {
  uint32_t buffer = Pc::Linear(r.ds, r.dx);
  uint8_t room = pc.Read8(buffer);
  if (room == 0) return;
  std::string line;
  for (int breaks = 0, reads = 0;;) {
    // A keyboard service that never gives a Return (16h at a plain IRET)
    // would keep the call for good: after this many characters it ends.
    if (++reads > kReadsInOneLine) break;
    uint8_t ch = ReadChar(pc, con);
    if (breaks < kBreaksInOneCall && IsBreak(pc, con, ch)) {  // the handler came back: the call anew
      ++breaks;
      line.clear();
      continue;
    }
    if (ch == 0x00) {  // extended keys edit DOS's template, which is not kept here
      ReadChar(pc, con);
      continue;
    }
    if (ch == kReturn) break;
    if (ch == kBackspace) {
      if (line.empty()) continue;
      uint8_t gone = static_cast<uint8_t>(line.back());
      line.pop_back();
      Echo(pc, gone < 0x20 && gone != kTab ? "\b \b\b \b" : "\b \b");  // "^X" takes two columns
      continue;
    }
    if (line.size() + 1 >= room) {
      Echo(pc, std::string(1, static_cast<char>(kBell)));  // full: only CR fits
      continue;
    }
    line += static_cast<char>(ch);
    if (ch < 0x20 && ch != kTab) Echo(pc, std::string("^") + static_cast<char>(ch + 0x40));
    else Echo(pc, std::string(1, static_cast<char>(ch)));
  }
  Echo(pc, "\r");
  for (size_t i = 0; i < line.size(); ++i) pc.Write8(buffer + 2 + i, static_cast<uint8_t>(line[i]));
  pc.Write8(buffer + 2 + line.size(), kReturn);
  pc.Write8(buffer + 1, static_cast<uint8_t>(line.size()));
}

}  // namespace

void InstallDosConsole(Pc& pc) {
  auto con = std::make_shared<Console>();
  // Function 0Bh: input status, FFh when a key is waiting; the key stays.
  auto status = [&pc, con](Registers& r) {
    if (con->scanPending) {
      r.SetAL(0xFF);
      return;
    }
    if (pc.profile().dos.consoleAsksBios) {
      ++pc.keyPolls;
      if (pc.KeyBufferEmpty()) pc.Idle(IdleKind::KeyPoll);
    }
    r.SetAL(pc.KeyBufferEmpty() ? 0x00 : 0xFF);
  };
  // 01h with echo and 08h without check for a break; 07h takes Ctrl-C as a
  // character.
  auto readEcho = [&pc, con](Registers& r) {
    uint8_t ch = ReadCheckingBreak(pc, *con);
    bool leadByte = ch == 0x00 && con->scanPending;  // the scan code that follows is echoed
    if (!leadByte) Echo(pc, std::string(1, static_cast<char>(ch)));
    r.SetAL(ch);
  };
  auto readRaw = [&pc, con](Registers& r) { r.SetAL(ReadChar(pc, *con)); };
  auto readChecked = [&pc, con](Registers& r) { r.SetAL(ReadCheckingBreak(pc, *con)); };
  // 06h: DL = FFh reads without waiting (ZF set and AL = 00h when nothing
  // waits), any other DL is written out.
  auto direct = [&pc, con](Registers& r) {
    if (r.DL() != 0xFF) {
      Echo(pc, std::string(1, static_cast<char>(r.DL())));
      r.SetAL(r.DL());
      return;
    }
    if (!CharWaiting(pc, *con)) {
      r.SetAL(0x00);
      r.flags |= Registers::kZeroFlag;
      return;
    }
    r.SetAL(ReadChar(pc, *con));
    r.flags &= static_cast<uint16_t>(~Registers::kZeroFlag);
  };
  auto line = [&pc, con](Registers& r) { ReadLine(pc, *con, r); };
  // A tab goes out as it is.
  pc.SetDosFunction(0x02, [&pc](Registers& r) {
    Echo(pc, std::string(1, static_cast<char>(r.DL())));
    r.SetAL(r.DL());
  });
  // 09h: DS:DX up to the '$', which stays out; the offset wraps in the
  // segment, and a string without a '$' stops after 64 KB.
  pc.SetDosFunction(0x09, [&pc](Registers& r) {
    r.SetAL('$');
    std::string text;
    for (uint32_t i = 0; i < 0x10000; ++i) {
      uint8_t ch = pc.Read8(Pc::Linear(r.ds, static_cast<uint16_t>(r.dx + i)));
      if (ch == '$') break;
      text += static_cast<char>(ch);
    }
    Echo(pc, text);
  });
  // DOS's check on entry: with BREAK on every call but 06h and 07h, with
  // BREAK off the character functions 01h to 05h and 08h to 0Ch.
  pc.dosBreakCheck = [&pc, con](uint8_t ah) {
    if (ah == 0x06 || ah == 0x07) return;
    bool character = (ah >= 0x01 && ah <= 0x05) || (ah >= 0x08 && ah <= 0x0C);
    if (character || (pc.Read8(dosvar::kBreakFlag) & 1)) BreakWaiting(pc, *con);
  };
  pc.SetDosFunction(0x01, readEcho);
  pc.SetDosFunction(0x06, direct);
  pc.SetDosFunction(0x07, readRaw);
  pc.SetDosFunction(0x08, readChecked);
  pc.SetDosFunction(0x0A, line);
  pc.SetDosFunction(0x0B, status);
  // 0Ch: the type-ahead thrown away, then the input function in AL.
  pc.SetDosFunction(0x0C, [&pc, con, readEcho, direct, readRaw, readChecked, line](Registers& r) {
    con->scanPending = false;
    while (!pc.KeyBufferEmpty()) pc.PopKey();
    switch (r.AL()) {
      case 0x01: readEcho(r); break;
      case 0x06: direct(r); break;
      case 0x07: readRaw(r); break;
      case 0x08: readChecked(r); break;
      case 0x0A: line(r); break;
      default: break;
    }
  });
}

}  // namespace sim
