// The serial and parallel ports of the simulated PC and what is plugged into
// them. Interrupts 14h and 17h read their status registers through these
// classes, so a device serving the I/O registers themselves shares the state.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/simulated/clock.h"

namespace sim {

class Pc;

// A Centronics port with a printer, or nothing, behind it.
class ParallelPort {
 public:
  explicit ParallelPort(uint16_t base, bool printer) : printerAttached(printer), base_(base) {}
  uint16_t base() const { return base_; }

  bool printerAttached;
  bool online = true;  // SLCT
  bool paperOut = false;
  bool busy = false;
  bool error = false;

  // The status register at base + 1 as the hardware gives it: bit 7 is
  // /BUSY, bit 6 /ACK, bit 5 paper out, bit 4 selected, bit 3 /ERROR, bits
  // 2-0 unused and read as 1.
  uint8_t StatusRegister() const;
  // What interrupt 17h reports in AH: ACK and ERROR turned active-high.
  uint8_t BiosStatus() const { return static_cast<uint8_t>((StatusRegister() & 0xF8) ^ 0x48); }
  // The printer takes a character when it is there, selected, has paper and is not busy.
  bool Ready() const;

  // From now on the printer goes through a fixed cycle on the clock, on top
  // of the fields above: ready, a job that it prints (busy with acknowledge
  // pulses), out of paper, switched off line to load paper, ready again.
  void RunJobs(Clock& clock);
  static const int64_t kJobCycleMs = 12000;

 private:
  struct Lines {
    bool online, paperOut, busy, error, acknowledge;
  };
  Lines Now() const;

  uint16_t base_;
  Clock* jobClock_ = nullptr;
  int64_t jobStart_ = 0;
};

// A UART (8250/16450) with a modem, or nothing, behind it. The modem goes
// through a fixed cycle on the clock: it rings twice, holds a connection
// while bytes come in, and hangs up.
class SerialPort {
 public:
  SerialPort(uint16_t base, Clock& clock, bool modem);
  uint16_t base() const { return base_; }
  bool modemAttached() const { return modem_; }

  // Line status register (base + 5): transmitter empty, data ready while
  // the connection brings bytes.
  uint8_t LineStatus();
  // Modem status register (base + 6): the lines CTS, DSR, RI and DCD in bits
  // 4-7, what changed since the last read in bits 0-3; reading clears those.
  uint8_t ModemStatus();

  // The modem's cycle, in milliseconds.
  static const int64_t kCycleMs = 12000;

 private:
  uint8_t Lines() const;  // bits 4-7 at this moment
  int64_t CycleMs() const;

  uint16_t base_;
  Clock* clock_;
  bool modem_;
  uint8_t lastLines_;
};

// The ports of one PC, COM1.. and LPT1.. in the order of the port table.
struct PortSet {
  std::vector<SerialPort> serial;
  std::vector<ParallelPort> parallel;

  SerialPort* SerialAt(uint16_t base);
  ParallelPort* ParallelAt(uint16_t base);
};

}  // namespace sim
