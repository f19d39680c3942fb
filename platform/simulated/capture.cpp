/*
 * Turns a captured machine into bytes and back, and answers a program from it. EncodeCapture
 * writes a text head and then five tagged sections in fixed order; DecodeCapture reads the same
 * layout through Reader and leaves an empty Capture when it refuses. A Replayer overwrites the
 * Pc's memory with the captured regions and indexes calls and port reads by their inputs. Call and
 * In then hand out the recorded answers in order, while clock, keyboard and some DOS functions go
 * to the live Pc. Encoder and decoder must change together, as only one format number is accepted.
 */
#include "platform/simulated/capture.h"

#include <cstdio>
#include <cstring>

#include "platform/simulated/addresses.h"
#include "platform/simulated/cp437.h"
#include "platform/simulated/pc.h"

namespace sim {

Replayer* replayer = nullptr;

namespace {

const uint32_t kMegabyte = 0x100000;
// Far more than any capture holds: a count or length past these is an error.
const uint32_t kMostCalls = 1000000, kMostWrites = 4096, kMostPorts = 1000000, kMostCpuid = 256;
const char kMagic[] = "VELKOR-Aufzeichnung ";
// Decode takes an entry's index as the kind of section, so the order here is the order in the
// file. Tags are exactly four characters, padded with a space, because they are appended and
// compared as four.
const char* const kSections[] = {"CPU ", "MEM ", "CALL", "PORT", "END "};

void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v));
  Put16(s, static_cast<uint16_t>(v >> 16));
}
// Ten words in the order Reader::Regs takes them; the two lists must stay alike.
void PutRegisters(std::string& s, const Registers& r) {
  for (uint16_t v : {r.ax, r.bx, r.cx, r.dx, r.bp, r.si, r.di, r.ds, r.es, r.flags}) Put16(s, v);
}

// Runs: a control byte below 80h is followed by that many plus one bytes
// as they are; from 80h on it repeats the next byte (control - 7Dh) times.
std::string Pack(const std::string& b) {
  std::string out;
  size_t i = 0, n = b.size();
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 130 && b[i + run] == b[i]) ++run;
    // A run of 3 gives control 80h and one of 130 gives FFh, the largest a byte can hold. AAAAB
    // packs to 81h A 00h B.
    if (run >= 3) {
      out += static_cast<char>(0x7D + run);
      out += b[i];
      i += run;
      continue;
    }
    size_t start = i, len = 0;
    while (i < n && len < 128) {
      // Three equal bytes end the literal and are left to the run branch. This cannot happen on
      // the first pass, as such a run was just ruled out, so len is at least 1 and len - 1 stays
      // within 0 to 127.
      if (i + 2 < n && b[i] == b[i + 1] && b[i] == b[i + 2]) break;
      ++i;
      ++len;
    }
    out += static_cast<char>(len - 1);
    out.append(b, start, len);
  }
  return out;
}

// Reads little-endian values from s between at and end; at must not start past end, since end - at
// is unsigned. The first read that does not fit clears ok for good, and later ones give 0 or an
// empty string without moving at. A caller can therefore read a whole record and test ok once.
struct Reader {
  const std::string& s;
  size_t at, end;
  bool ok = true;
  bool Need(size_t n) {
    if (!ok || end - at < n) ok = false;
    return ok;
  }
  uint8_t U8() { return Need(1) ? static_cast<uint8_t>(s[at++]) : 0; }
  uint16_t U16() {
    // A statement of its own, because the order in which | evaluates its operands is not fixed and
    // the low byte must be read first.
    uint16_t lo = U8();
    return static_cast<uint16_t>(lo | U8() << 8);
  }
  uint32_t U32() {
    uint32_t lo = U16();
    return lo | static_cast<uint32_t>(U16()) << 16;
  }
  Registers Regs() {
    Registers r;
    for (uint16_t* v : {&r.ax, &r.bx, &r.cx, &r.dx, &r.bp, &r.si, &r.di, &r.ds, &r.es, &r.flags}) *v = U16();
    return r;
  }
  std::string Bytes(size_t n) {
    if (!Need(n)) return std::string();
    at += n;
    return s.substr(at - n, n);
  }
};

// Undoes Pack for one region; out must come in empty. Output is checked against length before each
// append, so a short input cannot grow past the announced size. True only when exactly packed
// bytes were used and exactly length bytes came out: 81h A 00h B needs packed 4 and length 5.
bool Unpack(Reader& r, uint32_t packed, uint32_t length, std::string& out) {
  if (!r.Need(packed)) return false;
  size_t stop = r.at + packed;
  while (r.at < stop && out.size() < length) {
    uint8_t c = r.U8();
    if (c < 0x80) {
      size_t n = c + 1u;
      if (stop - r.at < n || out.size() + n > length) return false;
      out.append(r.s, r.at, n);
      r.at += n;
    } else {
      if (r.at == stop) return false;
      size_t n = c - 0x7Du;
      if (out.size() + n > length) return false;
      out.append(n, static_cast<char>(r.U8()));
    }
  }
  return r.at == stop && out.size() == length;
}

}  // namespace

std::string FormatTime(int64_t micros) {
  DateTime t = FromMicros(micros);
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return b;
}

// Reads back what FormatTime wrote; a field the text does not supply stays 0, as micro does.
DateTime CaptureTime(const Capture& c) {
  DateTime t{};
  std::sscanf(c.time.c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
  return t;
}

std::string EncodeCapture(const Capture& c) {
  std::string out = kMagic + std::to_string(kCaptureFormat) + "\r\n";
  out += "Version: " + c.version + "\r\n";
  out += "Zeit: " + c.time + "\r\n";
  out += "Rechner: " + c.machine + "\r\n";
  out += "Beschreibung: " + c.detail + "\r\n";
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "Puffer: %04X:%04X\r\n", c.scratch.segment, c.scratch.offset);
  out += "Profil: " + c.profile + "\r\n" + buffer;
  // 0 stands for unknown: the line is left out, and Decode then leaves program at 0.
  if (c.program) {
    std::snprintf(buffer, sizeof buffer, "Programm: %04X\r\n", c.program);
    out += buffer;
  }
  out += "\r\n";
  // The length in front of the body lets Decode confine its reader to one section.
  auto section = [&out](const char* tag, const std::string& body) {
    out.append(tag, 4);
    Put32(out, static_cast<uint32_t>(body.size()));
    out += body;
  };
  std::string b;
  const ProcessorProfile& p = c.processor;
  b += static_cast<char>(p.cls);
  b += static_cast<char>(p.coprocessorTest);
  Put16(b, p.statusWord);
  Put32(b, p.clockKhz);
  b += static_cast<char>(p.a20 ? 1 : 0);
  // A filler byte that Decode reads and drops. The fixed part is 12 bytes with the leaf count;
  // each CPUID leaf adds 20.
  b += '\0';
  Put16(b, static_cast<uint16_t>(p.cpuid.size()));
  for (const auto& e : p.cpuid)
    for (uint32_t v : {e.first, e.second.eax, e.second.ebx, e.second.ecx, e.second.edx}) Put32(b, v);
  section(kSections[0], b);
  b.clear();
  Put32(b, static_cast<uint32_t>(c.memory.size()));
  // Regions go out in the order given, and Decode accepts them only if they ascend without
  // overlap. Both lengths are stored: the packed one tells Unpack where to stop, the plain one
  // what must come out.
  for (const MemoryWrite& m : c.memory) {
    std::string packed = Pack(m.bytes);
    Put32(b, m.address);
    Put32(b, static_cast<uint32_t>(m.bytes.size()));
    Put32(b, static_cast<uint32_t>(packed.size()));
    b += packed;
  }
  section(kSections[1], b);
  b.clear();
  Put32(b, static_cast<uint32_t>(c.calls.size()));
  for (const CapturedCall& k : c.calls) {
    b += static_cast<char>(k.kind);
    b += static_cast<char>(k.number);
    Put16(b, k.routine.segment);
    Put16(b, k.routine.offset);
    PutRegisters(b, k.in);
    PutRegisters(b, k.out);
    Put16(b, static_cast<uint16_t>(k.writes.size()));
    // Unlike the regions above, these bytes are not packed and their length has 16 bits.
    for (const MemoryWrite& w : k.writes) {
      Put32(b, w.address);
      Put16(b, static_cast<uint16_t>(w.bytes.size()));
      b += w.bytes;
    }
  }
  section(kSections[2], b);
  b.clear();
  Put32(b, static_cast<uint32_t>(c.ports.size()));
  for (const PortRead& p : c.ports) {
    Put16(b, p.port);
    b += static_cast<char>(p.index);
    b += static_cast<char>(p.value);
  }
  section(kSections[3], b);
  // An empty last section, by which Decode tells a complete file from one cut off between
  // sections.
  section(kSections[4], std::string());
  return out;
}

namespace {

// Fills c as it goes and can return false with c half filled; DecodeCapture clears it then. On
// failure error holds one German line.
bool Decode(const std::string& s, Capture& c, std::string& error) {
  size_t magic = sizeof kMagic - 1;
  if (s.compare(0, magic, kMagic) != 0) {
    error = "keine VELKOR-Aufzeichnung";
    return false;
  }
  // The text head: lines up to an empty one, within its first 4 KB.
  std::vector<std::string> lines;
  size_t at = 0;
  for (;;) {
    size_t eol = s.find("\r\n", at);
    if (eol == std::string::npos || eol > 4096) {
      error = "Kopf der Aufzeichnung unvollständig";
      return false;
    }
    if (eol == at) {
      at += 2;
      break;
    }
    lines.push_back(s.substr(at, eol - at));
    at = eol + 2;
  }
  // The first line exists and is long enough: the magic was matched at offset 0 and contains no
  // line break.
  std::string format = lines[0].substr(magic);
  // Takes the first line with this prefix after the magic line; without one, to keeps its value.
  auto field = [&lines](const char* name, std::string& to) {
    for (size_t i = 1; i < lines.size(); ++i)
      if (lines[i].compare(0, std::strlen(name), name) == 0) {
        to = lines[i].substr(std::strlen(name));
        return true;
      }
    return false;
  };
  // Read before the format test, because the message about another format names the version. A
  // missing line shows there as a question mark.
  field("Version: ", c.version);
  if (format != std::to_string(kCaptureFormat)) {
    // One to five digits pass as the number of some other format; anything else means the file is
    // no capture at all.
    bool number = !format.empty() && format.size() < 6 && format.find_first_not_of("0123456789") == std::string::npos;
    if (!number) {
      error = "keine VELKOR-Aufzeichnung";
      return false;
    }
    // The file's version goes into a one-line message: printable ASCII only,
    // and short, whatever the file holds there.
    std::string named;
    for (char ch : c.version)
      if (ch >= 0x20 && ch <= 0x7E && named.size() < 16) named += ch;
    error = "Aufzeichnung im Format " + format + " (VELKOR " + (named.empty() ? "?" : named) +
            "), dieses velkor liest nur Format " + std::to_string(kCaptureFormat) + " (VELKOR " VELKOR_VERSION ")";
    return false;
  }
  if (!field("Zeit: ", c.time) || !field("Rechner: ", c.machine) || !field("Beschreibung: ", c.detail) ||
      !field("Profil: ", c.profile)) {
    error = "Kopf der Aufzeichnung unvollständig";
    return false;
  }
  // Where the program's buffer was, so that its calls match; a file
  // without the line has the simulated PC's.
  std::string buffer;
  unsigned segment = 0, offset = 0;
  char end = 0;
  // The %c catches leftover text: 1:2345678 also has nine characters, but sscanf returns 3 for it
  // and the line is ignored. A malformed line is not an error; the default in Capture stays.
  if (field("Puffer: ", buffer) && buffer.size() == 9 &&
      std::sscanf(buffer.c_str(), "%4x:%4x%c", &segment, &offset, &end) == 2)
    c.scratch = FarAddress{static_cast<uint16_t>(segment), static_cast<uint16_t>(offset)};
  std::string program;
  if (field("Programm: ", program) && program.size() == 4 && std::sscanf(program.c_str(), "%4x%c", &segment, &end) == 1)
    c.program = static_cast<uint16_t>(segment);
  auto name = [](std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  for (int n = 0; n < 5; ++n) {
    const std::string tag = name(kSections[n]);
    // Eight bytes are a tag and its length. at never passes s.size(), so the subtraction cannot
    // wrap.
    if (s.size() - at < 8) {
      error = "Aufzeichnung abgeschnitten vor Abschnitt " + tag;
      return false;
    }
    if (s.compare(at, 4, kSections[n]) != 0) {
      bool known = false;
      for (const char* t : kSections) known = known || s.compare(at, 4, t) == 0;
      error = known ? "Abschnitt " + name(s.substr(at, 4)) + " an falscher Stelle, erwartet " + tag
                    : std::string("unbekannter Abschnitt statt ") + tag;
      return false;
    }
    Reader head{s, at + 4, s.size()};
    uint32_t length = head.U32();
    if (length > s.size() - head.at) {
      error = "Abschnitt " + tag + " reicht über das Dateiende hinaus";
      return false;
    }
    // Ends with the section, so a wrong count inside cannot run on into the next one.
    Reader r{s, head.at, head.at + length};
    at = r.end;
    bool ok = true;
    if (n == 0) {
      ProcessorProfile& p = c.processor;
      p.cls = r.U8();
      p.coprocessorTest = r.U8();
      p.statusWord = r.U16();
      p.clockKhz = r.U32();
      p.a20 = r.U8() != 0;
      r.U8();
      uint32_t count = r.U16();
      ok = p.cls <= kCpuCpuid && p.coprocessorTest <= 2 && count <= kMostCpuid;
      for (uint32_t i = 0; ok && i < count && r.ok; ++i) {
        uint32_t leaf = r.U32();
        CpuidAnswer a;
        a.eax = r.U32();
        a.ebx = r.U32();
        a.ecx = r.U32();
        a.edx = r.U32();
        p.cpuid.emplace_back(leaf, a);
      }
    } else if (n == 1) {
      uint32_t count = r.U32();
      // A region has at least one byte and none overlap, so the first megabyte has no room for
      // more regions than this.
      ok = count <= kMegabyte;
      uint32_t last = 0;
      for (uint32_t i = 0; ok && r.ok && i < count; ++i) {
        MemoryWrite m;
        m.address = r.U32();
        uint32_t length = r.U32(), packed = r.U32();
        // Regions ascend and do not overlap, within the first megabyte.
        ok = r.ok && m.address >= last && length > 0 && length <= kMegabyte - m.address && m.address < kMegabyte &&
             Unpack(r, packed, length, m.bytes);
        // A region at 400h with 100h bytes sets last to 500h: the next may start at 500h, but not
        // at 4FFh.
        last = m.address + length;
        if (ok) c.memory.push_back(std::move(m));
      }
    } else if (n == 2) {
      uint32_t count = r.U32();
      ok = count <= kMostCalls;
      for (uint32_t i = 0; ok && r.ok && i < count; ++i) {
        CapturedCall k;
        k.kind = r.U8();
        k.number = r.U8();
        k.routine.segment = r.U16();
        k.routine.offset = r.U16();
        k.in = r.Regs();
        k.out = r.Regs();
        uint32_t writes = r.U16();
        ok = k.kind <= 1 && writes <= kMostWrites;
        for (uint32_t w = 0; ok && r.ok && w < writes; ++w) {
          MemoryWrite m;
          m.address = r.U32();
          uint16_t length = r.U16();
          m.bytes = r.Bytes(length);
          // The address is tested first, so that kMegabyte - m.address cannot wrap. An empty write
          // passes, unlike an empty region.
          ok = m.address < kMegabyte && length <= kMegabyte - m.address;
          k.writes.push_back(std::move(m));
        }
        c.calls.push_back(std::move(k));
      }
    } else if (n == 3) {
      uint32_t count = r.U32();
      // A record has four bytes, so a count too large for the section is refused before anything
      // is read.
      ok = count <= kMostPorts && r.ok && static_cast<uint64_t>(count) * 4 <= r.end - r.at;
      for (uint32_t i = 0; ok && r.ok && i < count; ++i) {
        PortRead p;
        p.port = r.U16();
        p.index = r.U8();
        p.value = r.U8();
        c.ports.push_back(p);
      }
    }
    // Bytes left behind the last record are an error too. END has no branch above, so this is also
    // what refuses a body in it.
    if (!ok || !r.ok || r.at != r.end) {
      error = "Abschnitt " + tag + (r.ok ? " fehlerhaft" : " abgeschnitten");
      return false;
    }
  }
  if (at != s.size()) {
    error = "Daten nach dem Ende der Aufzeichnung";
    return false;
  }
  return true;
}

}  // namespace

bool DecodeCapture(const std::string& s, Capture& c, std::string& error) {
  // Starts from the defaults, which remain where the optional head lines are absent.
  c = Capture();
  if (Decode(s, c, error)) return true;
  c = Capture();  // nothing of a refused file is kept
  return false;
}

// ---- replaying ----

bool LiveCall(uint8_t number, const Registers& in) {
  // Call asks this for interrupts only. What is listed here goes to the live machine even if the
  // capture holds an answer.
  uint8_t ah = in.AH();
  switch (number) {
    case 0x16: return true;                                // keys
    // The mouse driver takes its function number in the whole of AX, the services below in AH.
    case 0x33: return in.ax == 0x03 || in.ax == 0x05 || in.ax == 0x06 || in.ax == 0x0B;  // the mouse's moves
    case 0x1A: return ah <= 0x05;                          // the clock
    case 0x15: return ah == 0x86;                          // a wait
    case 0x10: return ah == 0x01 || ah == 0x02 || ah == 0x03;  // the cursor
    case 0x21:
      switch (ah) {
        case 0x01: case 0x02: case 0x06: case 0x07: case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C:
        case 0x25: case 0x2A: case 0x2B: case 0x2C: case 0x2D: case 0x35: case 0x3F: case 0x40: case 0x4C:
          return true;
      }
      return false;
  }
  return false;
}

// The flags are left out, with 0 in their place, so a call matches whatever they were. Pointer
// registers do count, which is why the replay needs the captured buffer and PSP addresses.
Replayer::Key Replayer::KeyOf(uint8_t kind, uint8_t number, FarAddress routine, const Registers& r) {
  return Key(kind, number, routine.segment, routine.offset, r.ax, r.bx, r.cx, r.dx, r.bp, r.si, r.di, r.ds, r.es, 0);
}

// The order matters: the live machine's PSP and vectors are read before the fill wipes the first
// megabyte, and the captured regions are stored after it. psp still points into that memory, so
// reading it later gives the captured bytes.
Replayer::Replayer(const Capture& c, Pc& pc) : capture_(c), pc_(pc) {
  pc.SetScratch(c.scratch);
  const uint8_t* psp = pc.Raw(dosvar::kCurrentPsp);
  programPsp_ = static_cast<uint16_t>(psp[0] | psp[1] << 8);
  for (int n = 0; n < 256; ++n) liveVectors_.push_back(pc.Vector(static_cast<uint8_t>(n)));
  // What the capture does not hold reads as an empty bus.
  std::memset(pc.Raw(0), 0xFF, kMegabyte);
  for (const MemoryWrite& m : capture_.memory) pc.StoreBytes(m.address, m.bytes.data(), m.bytes.size());
  // The program runs in the capturing program's PSP: named in the head, or
  // where a simulated PC's DOS keeps it, which is where this one does. A
  // real PC's DOS keeps it elsewhere: without the head's line the bytes
  // here are anything, and the PSP stays the machine underneath's.
  if (capture_.program) programPsp_ = capture_.program;
  else if (!capture_.profile.empty()) programPsp_ = static_cast<uint16_t>(psp[0] | psp[1] << 8);
  // ROM where the capture has the system BIOS and the ROMs with their
  // signature; the rest takes writes, as a machine's own RAM would.
  pc.ClearRom();
  pc.MarkRom(0xF0000, 0xFFFFF);
  const uint8_t* m = pc.Raw(0);
  for (uint32_t a = 0xC0000; a < 0xF0000; a += 0x800)
    if (m[a] == 0x55 && m[a + 1] == 0xAA) {
      // The third byte counts blocks of 512 bytes, with 0 taken as one. 40h gives 8000h bytes: a
      // moves on by 7800h, the loop adds 800h, and the scan resumes right behind the ROM. For 600h
      // bytes a moves by 0, which keeps the scan on 2 KB steps.
      uint32_t n = m[a + 2] ? m[a + 2] * 512u : 512u;
      pc.MarkRom(a, a + n - 1);
      a += (n - 1) & ~0x7FFu;
    }
  for (const CapturedCall& k : capture_.calls) {
    // Calls with equal inputs queue up in capture order, next answer at index 0. The pointers lead
    // into capture_, the replayer's own copy, whose calls must not move afterwards.
    auto& slot = calls_[KeyOf(k.kind, k.number, k.routine, k.in)];
    slot.first.push_back(&k);
  }
  // Queued like the calls: register 10h read at port 71h has the key 7110h.
  for (const PortRead& p : capture_.ports) ports_[static_cast<uint32_t>(p.port) << 8 | p.index].first.push_back(p.value);
}

bool Replayer::Call(uint8_t kind, uint8_t number, FarAddress routine, Registers& regs, bool asProgram) {
  if (kind == 0 && LiveCall(number, regs)) {
    // Through the live machine's own handler, whatever the captured vector.
    FarAddress captured = pc_.Vector(number);
    pc_.SetVector(number, liveVectors_[number]);
    try {
      pc_.Interrupt(number, regs, asProgram);
    } catch (...) {
      // The captured vector must come back even when the handler throws, or the program would go
      // on seeing the live one.
      if (pc_.Vector(number).segment == liveVectors_[number].segment &&
          pc_.Vector(number).offset == liveVectors_[number].offset)
        pc_.SetVector(number, captured);
      throw;
    }
    // The call may have set this very vector, as function 25h of interrupt 21h can do with vector
    // 21h. Then the new value stands; only an unchanged one is replaced by the captured vector.
    FarAddress now = pc_.Vector(number);
    if (now.segment == liveVectors_[number].segment && now.offset == liveVectors_[number].offset)
      pc_.SetVector(number, captured);
    return true;
  }
  auto found = calls_.find(KeyOf(kind, number, routine, regs));
  if (found == calls_.end()) {
    // regs and memory stay as they were; only the result and this count tell of the refusal.
    ++notCaptured;
    return false;
  }
  auto& slot = found->second;
  // With two recorded answers A and B, repeated calls get A, B, B and so on.
  const CapturedCall* k = slot.first[slot.second];
  if (slot.second + 1 < slot.first.size()) ++slot.second;  // the last answer stays
  // All registers are replaced, flags included, and then the bytes the call changed are stored at
  // their captured addresses.
  regs = k->out;
  for (const MemoryWrite& w : k->writes) pc_.StoreBytes(w.address, w.bytes.data(), w.bytes.size());
  return true;
}

// Looks without using up an answer or counting a refusal. It searches with routine 0:0, so a
// captured interrupt is found only under that address.
bool Replayer::Holds(uint8_t number, const Registers& regs) const {
  return LiveCall(number, regs) || calls_.count(KeyOf(0, number, FarAddress{0, 0}, regs)) != 0;
}

uint8_t Replayer::In(uint16_t port) {
  // The clock runs on: its registers, the update flag and the flags it raises.
  if (port == 0x71 && (cmosIndex_ <= 0x0A || cmosIndex_ == 0x0C)) return pc_.In(port);
  // Only port 71h depends on a selected register; other ports use index 0, as PortRead does. A
  // port without a record reads as FFh, like an empty bus.
  auto found = ports_.find(static_cast<uint32_t>(port) << 8 | (port == 0x71 ? cmosIndex_ : 0));
  if (found == ports_.end()) return 0xFF;
  auto& slot = found->second;
  uint8_t v = slot.first[slot.second];
  if (slot.second + 1 < slot.first.size()) ++slot.second;
  return v;
}

void Replayer::Out(uint16_t port, uint8_t value) {
  // Bit 7 of port 70h controls the NMI and is not part of the register number. The write goes on
  // to pc_ as well, so that its selected register is right when In reads the clock live.
  if (port == 0x70) cmosIndex_ = value & 0x7F;
  pc_.Out(port, value);
}

}  // namespace sim
