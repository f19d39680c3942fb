// The serial and parallel ports: the port table and timeouts of the BIOS
// data area, the devices behind the ports, interrupts 14h and 17h.
#include "platform/simulated/ports.h"

#include "platform/simulated/addresses.h"
#include "platform/simulated/pc.h"

namespace sim {
namespace {

const uint32_t kSerialTable = bda::kSerialPorts, kParallelTable = bda::kParallelPorts;
const uint32_t kParallelTimeouts = bda::kParallelTimeouts, kSerialTimeouts = bda::kSerialTimeouts;

// Line status bits.
const uint8_t kDataReady = 0x01, kTransmitterEmpty = 0x60, kTimeout = 0x80;
// Modem status line bits.
const uint8_t kCts = 0x10, kDsr = 0x20, kRing = 0x40, kCarrier = 0x80;

// The modem's cycle: two rings, then a connection, then idle.
struct LineWindow {
  uint8_t line;
  int64_t fromMs, toMs;
};
const LineWindow kModemCycle[] = {
    {kCts, 0, SerialPort::kCycleMs}, {kDsr, 0, SerialPort::kCycleMs},
    {kRing, 0, 1000},                 {kRing, 2000, 3000},
    {kCarrier, 4000, 10000},
};
// While connected a byte comes in every 250 ms and waits 100 ms to be read.
const int64_t kByteEveryMs = 250, kByteWaitsMs = 100;

// The port of interrupt 14h/17h's DX through the port table, or 0.
uint16_t TableEntry(Pc& pc, uint32_t table, uint16_t dx) {
  return dx < 4 ? pc.Read16(table + 2u * dx) : 0;
}

uint16_t SerialStatusWord(SerialPort* port) {
  if (!port) return 0xFFFF;  // an address with nothing behind it: an open bus
  uint8_t line = port->LineStatus();
  return static_cast<uint16_t>((line << 8) | port->ModemStatus());
}

void SerialBios(Pc& pc, Registers& r) {
  uint8_t fn = r.AH();
  if (fn > 0x03) return;
  uint16_t base = TableEntry(pc, kSerialTable, r.dx);
  if (base == 0) return;  // the BIOS returns at once for a port it does not have
  SerialPort* port = pc.ports->SerialAt(base);
  switch (fn) {
    case 0x00:  // initialise: the parameters in AL are taken as they are
    case 0x03:
      r.ax = SerialStatusWord(port);
      break;
    case 0x01: {  // send AL: needs DSR and CTS from the other side
      bool ready = port && (port->ModemStatus() & (kDsr | kCts)) == (kDsr | kCts);
      uint8_t line = port ? port->LineStatus() : 0xFF;
      r.SetAH(ready ? static_cast<uint8_t>(line & 0x7F) : static_cast<uint8_t>(line | kTimeout));
      break;
    }
    case 0x02: {  // receive into AL
      uint8_t line = port ? port->LineStatus() : 0xFF;
      if (port && (line & kDataReady)) {
        r.SetAL('+');
        r.SetAH(static_cast<uint8_t>(line & 0x1E));
      } else {
        r.SetAH(static_cast<uint8_t>(line | kTimeout));
      }
      break;
    }
  }
}

void PrinterBios(Pc& pc, Registers& r) {
  uint8_t fn = r.AH();
  if (fn > 0x02) return;
  if (pc.profile().ports.printerlessBios) {  // no printer emulation behind the BIOS
    if (fn == 0x00) r.SetAH(0x01);
    if (fn == 0x02) r.SetAH(0x00);
    return;
  }
  uint16_t base = TableEntry(pc, kParallelTable, r.dx);
  if (base == 0) return;  // AH stays as passed in
  ParallelPort* port = pc.ports->ParallelAt(base);
  // An address with nothing behind it reads as an open bus, FFh.
  uint8_t status = port ? port->BiosStatus() : static_cast<uint8_t>(0xF8 ^ 0x48);
  if (fn == 0x00 && !(port && port->Ready())) status |= 0x01;  // the character timed out
  r.SetAH(status);
}

}  // namespace

uint8_t ParallelPort::StatusRegister() const {
  // With nothing plugged in the lines float: busy, no paper, selected.
  if (!printerAttached) return 0x7F;
  Lines l = Now();
  uint8_t s = 0x07;  // unused bits high
  if (!l.busy) s |= 0x80;
  if (!l.acknowledge) s |= 0x40;
  if (l.paperOut) s |= 0x20;
  if (l.online) s |= 0x10;
  if (!l.error) s |= 0x08;
  return s;
}

bool ParallelPort::Ready() const {
  Lines l = Now();
  return printerAttached && l.online && !l.paperOut && !l.busy && !l.error;
}

void ParallelPort::RunJobs(Clock& clock) {
  jobClock_ = &clock;
  jobStart_ = clock.Now();
}

ParallelPort::Lines ParallelPort::Now() const {
  Lines l = {online, paperOut, busy, error, false};
  if (!jobClock_) return l;
  int64_t ms = (jobClock_->Now() - jobStart_) / 1000 % kJobCycleMs;
  if (ms >= 5000 && ms < 8000) {  // printing: a character every 100 ms
    int64_t slot = ms % 100;
    l.busy = l.busy || slot < 60;
    l.acknowledge = slot >= 60 && slot < 80;
  } else if (ms >= 8000 && ms < 10000) {  // the job used the last sheet
    l.paperOut = true;
    l.busy = true;
    l.error = true;
  } else if (ms >= 10000) {  // off line while paper is loaded
    l.online = false;
    l.error = true;
  }
  return l;
}

SerialPort::SerialPort(uint16_t base, Clock& clock, bool modem)
    : base_(base), clock_(&clock), modem_(modem), lastLines_(0) {
  lastLines_ = Lines();
}

int64_t SerialPort::CycleMs() const { return (clock_->Now() / 1000) % kCycleMs; }

uint8_t SerialPort::Lines() const {
  if (!modem_) return 0;
  int64_t t = CycleMs();
  uint8_t lines = 0;
  for (const LineWindow& w : kModemCycle)
    if (t >= w.fromMs && t < w.toMs) lines |= w.line;
  return lines;
}

uint8_t SerialPort::LineStatus() {
  uint8_t s = kTransmitterEmpty;
  if ((Lines() & kCarrier) && CycleMs() % kByteEveryMs < kByteWaitsMs) s |= kDataReady;
  return s;
}

uint8_t SerialPort::ModemStatus() {
  uint8_t now = Lines();
  uint8_t changed = static_cast<uint8_t>(now ^ lastLines_);
  uint8_t deltas = static_cast<uint8_t>(((changed & (kCts | kDsr | kCarrier)) >> 4) & 0x0B);
  if ((lastLines_ & kRing) && !(now & kRing)) deltas |= 0x04;  // the ring has ended
  lastLines_ = now;
  return static_cast<uint8_t>(now | deltas);
}

SerialPort* PortSet::SerialAt(uint16_t base) {
  for (SerialPort& p : serial)
    if (p.base() == base) return &p;
  return nullptr;
}

ParallelPort* PortSet::ParallelAt(uint16_t base) {
  for (ParallelPort& p : parallel)
    if (p.base() == base) return &p;
  return nullptr;
}

void InstallPorts(Pc& pc) {
  const PortsProfile& profile = pc.profile().ports;
  auto ports = std::make_shared<PortSet>();
  for (unsigned i = 0; i < 4; ++i) {
    pc.Store16(kSerialTable + 2 * i, profile.serial[i]);
    // A BIOS with an extended data area names its segment in the fourth word.
    uint16_t ebda = pc.profile().bios.ebdaSegment;
    pc.Store16(kParallelTable + 2 * i, i == 3 && ebda != 0 ? ebda : profile.parallel[i]);
    pc.Store8(kSerialTimeouts + i, profile.serialTimeouts[i]);
    pc.Store8(kParallelTimeouts + i, profile.parallelTimeouts[i]);
    if (profile.serial[i])
      ports->serial.emplace_back(profile.serial[i], pc.clock(), i == 0 && profile.modemOnCom1);
    if (profile.parallel[i]) ports->parallel.emplace_back(profile.parallel[i], i == 0 && profile.printerOnLpt1);
    if (profile.parallel[i] && i == 0 && profile.printerOnLpt1 && profile.printerJobs)
      ports->parallel.back().RunJobs(pc.clock());
  }
  pc.ports = ports;
  // Each parallel port's status register at base + 1.
  for (const ParallelPort& port : ports->parallel) {
    uint16_t base = port.base();
    pc.ServePort(static_cast<uint16_t>(base + 1), [&pc, base]() {
      ParallelPort* p = pc.ports->ParallelAt(base);
      return p ? p->StatusRegister() : static_cast<uint8_t>(0xFF);
    });
  }
  pc.HookInterrupt(0x14, [&pc](Registers& r) { SerialBios(pc, r); });
  pc.HookInterrupt(0x17, [&pc](Registers& r) { PrinterBios(pc, r); });
}

}  // namespace sim
