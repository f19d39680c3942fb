// Captures of the simulated machines (velkor --capture) and their replay
// (velkor --machine FILE): the same screens and the same report as the
// machine itself, answers really taken from the file, and bad files refused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/simulated/capture.h"
#include "platform/simulated/cp437.h"
#include "platform/simulated/profile.h"
#include "tests/driver/session.h"

namespace {

using sim::key::kEscape;

struct Replaying {
  sim::Replayer rep;
  Replaying(const sim::Capture& c, sim::Pc& pc) : rep(c, pc) { sim::replayer = &rep; }
  ~Replaying() { sim::replayer = nullptr; }
};

std::vector<std::string> Params(bool extended, bool report) {
  std::vector<std::string> p;
  if (report) p.push_back("/R");
  if (extended) p.push_back("/X");
  return p;
}

// A capture as VELKOR /S writes it to a file of the simulated DOS (velkor
// --capture), through the file's bytes.
std::string CaptureBytes(vt::Session& s, const std::vector<std::string>& params) {
  s.pc().outputFile.redirected = true;
  std::vector<std::string> p(params);
  p.push_back("/S");
  EXPECT_EQ(s.Run(p), 0) << s.pc().standardError;
  return s.pc().outputFile.bytes;
}

sim::Capture CaptureOf(const std::string& profile, bool extended) {
  vt::Session s(profile);
  s.Idle(1000);
  std::string bytes = CaptureBytes(s, Params(extended, false));
  sim::Capture c;
  std::string error;
  EXPECT_TRUE(sim::DecodeCapture(bytes, c, error)) << error;
  return c;
}

// The live cells, which a replay shows as its own machine's: the tick
// count follows the virtual time each run takes, and the simulated modem on
// COM1 moves its line on with time, where the capture holds what the
// report's pass read.
bool Live(const std::string& line) {
  return line.find("Timer-Ticks:") != std::string::npos || line.find("            COM1") != std::string::npos;
}

std::string Masked(const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    out += (Live(line) ? std::string("(live)") : line) + "\n";
    at = end + 1;
  }
  return out;
}

// A replay's clock runs on from the time of capture.
sim::DateTime StartOf(const sim::Capture* replayed) {
  return replayed ? sim::CaptureTime(*replayed) : vt::kDefaultStart;
}

std::string Report(const std::string& profile, bool extended, const sim::Capture* replayed) {
  vt::Session s(*sim::FindProfile(profile), StartOf(replayed));
  s.Idle(1000);
  std::unique_ptr<Replaying> r(replayed ? new Replaying(*replayed, s.pc()) : nullptr);
  EXPECT_EQ(s.Run(Params(extended, true)), 0);
  return Masked(s.pc().standardOutput) + "--- stderr ---\n" + s.pc().standardError;
}

// Every page of the menu opened in turn, and the information screen.
std::vector<vt::Snapshot> Pages(const std::string& profile, bool extended, const sim::Capture* replayed) {
  vt::Session s(*sim::FindProfile(profile), StartOf(replayed));
  std::unique_ptr<Replaying> r(replayed ? new Replaying(*replayed, s.pc()) : nullptr);
  s.Idle(2).Snap();
  std::string keys = extended ? "abcdefghijklmnopqrstuvwxyz " : "abcdefghijklmnopq ";
  for (char k : keys) s.Keys(std::string(1, k)).Idle(2).Snap().Key(kEscape).Idle(2);
  s.Run(Params(extended, false));
  return s.snaps();
}

// The rows where two screens differ, both ways, for a failure message.
std::string Differences(const vt::Snapshot& replayed, const vt::Snapshot& live) {
  std::string out;
  for (int row = 1; row <= 25; ++row)
    if (replayed.Row(row) != live.Row(row) && !Live(live.Row(row)))
      out += "replayed " + std::to_string(row) + ": " + replayed.Row(row) + "\nmachine  " + std::to_string(row) +
             ": " + live.Row(row) + "\n";
  return out;
}

class EachMachine : public ::testing::TestWithParam<std::string> {};

TEST_P(EachMachine, ReplaysToTheSameReportAndScreens) {
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "with /X" : "without /X");
    sim::Capture c = CaptureOf(GetParam(), extended);
    EXPECT_EQ(Report(GetParam(), extended, &c), Report(GetParam(), extended, nullptr));
    std::vector<vt::Snapshot> live = Pages(GetParam(), extended, nullptr);
    std::vector<vt::Snapshot> replay = Pages(GetParam(), extended, &c);
    ASSERT_EQ(replay.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
      EXPECT_EQ(Differences(replay[i], live[i]), "") << "screen " << i;
      EXPECT_TRUE(replay[i].attrs == live[i].attrs) << "attributes of screen " << i;
    }
  }
}

std::vector<std::string> AllMachines() {
  std::vector<std::string> names;
  for (const sim::Profile& p : sim::AllProfiles()) names.push_back(p.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Capture, EachMachine, ::testing::ValuesIn(AllMachines()),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace

namespace {

// Replayed on another simulated PC underneath, the capture still shows its
// own machine: memory, answers and processor come from the file.
TEST(CaptureReplay, ShowsTheCapturedMachineOnAnyOther) {
  for (const char* pair : {"vga-486/vga-at", "freedos-emm/dosbox", "ega-286/vga-486", "xt/mono"}) {
    std::string from = std::string(pair).substr(0, std::string(pair).find('/'));
    std::string under = std::string(pair).substr(from.size() + 1);
    SCOPED_TRACE(pair);
    sim::Capture c = CaptureOf(from, true);
    EXPECT_EQ(Report(under, true, &c), Report(from, true, nullptr));
    std::vector<vt::Snapshot> live = Pages(from, true, nullptr);
    std::vector<vt::Snapshot> replay = Pages(under, true, &c);
    ASSERT_EQ(replay.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(Differences(replay[i], live[i]), "") << "screen " << i;
  }
}

}  // namespace

namespace {

// A small valid capture's bytes, and where each section starts.
struct Sample {
  std::string bytes;
  size_t Section(const std::string& tag) const { return bytes.find(tag, bytes.find("\r\n\r\n") + 4); }
};

const Sample& Good() {
  static Sample s{sim::EncodeCapture(CaptureOf("xt", false))};
  return s;
}

std::string Refusal(const std::string& bytes) {
  sim::Capture c;
  std::string error;
  if (sim::DecodeCapture(bytes, c, error)) return "(read)";
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line only";
  EXPECT_TRUE(c.calls.empty() && c.memory.empty()) << "nothing kept of a refused file";
  return error;
}

void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(CaptureFile, RefusesBadFilesWithOneGermanLine) {
  const std::string& good = Good().bytes;
  ASSERT_EQ(Refusal(good), "(read)");
  auto edited = [&good](const std::function<void(std::string&)>& edit) {
    std::string b = good;
    edit(b);
    return b;
  };
  size_t cpu = Good().Section("CPU "), mem = Good().Section("MEM "), call = Good().Section("CALL"),
         port = Good().Section("PORT"), end = Good().Section("END ");
  struct Case {
    const char* what;
    std::string bytes;
    const char* refusal;
  } cases[] = {
      {"empty", "", "keine VELKOR-Aufzeichnung"},
      {"another file", "MZ\x90\x00\x03\x00", "keine VELKOR-Aufzeichnung"},
      {"a newer format", edited([](std::string& b) {
         b.replace(b.find(" 1\r\n"), 4, " 2\r\n");
         b.replace(b.find("Version: 2.02"), 13, "Version: 3.10");
       }),
       "Aufzeichnung im Format 2 (VELKOR 3.10), dieses velkor liest nur Format 1 (VELKOR 2.02)"},
      {"a newer format whose version holds a line break and other bytes", edited([](std::string& b) {
         b.replace(b.find(" 1\r\n"), 4, " 2\r\n");
         b.replace(b.find("Version: 2.02"), 13, std::string("Version: 3.\n1\xFF\x07") + std::string(40, 'x'));
       }),
       "Aufzeichnung im Format 2 (VELKOR 3.1xxxxxxxxxxxxx), dieses velkor liest nur Format 1 (VELKOR 2.02)"},
      {"a head cut short", good.substr(0, 60), "Kopf der Aufzeichnung unvollständig"},
      {"a head without the machine", edited([](std::string& b) { b.replace(b.find("Rechner: "), 9, "Rechnar: "); }),
       "Kopf der Aufzeichnung unvollständig"},
      {"cut before a section", good.substr(0, call + 5), "Aufzeichnung abgeschnitten vor Abschnitt CALL"},
      {"a length past the end", edited([mem](std::string& b) { Put32(b, mem + 4, 0xFFFFFFF0u); }),
       "Abschnitt MEM reicht über das Dateiende hinaus"},
      {"cut inside a section", good.substr(0, port - 7), "Abschnitt CALL reicht über das Dateiende hinaus"},
      {"sections out of order",
       good.substr(0, cpu) + good.substr(mem, call - mem) + good.substr(cpu, mem - cpu) + good.substr(call),
       "Abschnitt MEM an falscher Stelle, erwartet CPU"},
      {"an unknown section", edited([port](std::string& b) { b.replace(port, 4, "DISK"); }),
       "unbekannter Abschnitt statt PORT"},
      {"an absurd count of calls", edited([call](std::string& b) { Put32(b, call + 8, 0xFFFFFFFFu); }),
       "Abschnitt CALL fehlerhaft"},
      {"more calls than the section holds", edited([call](std::string& b) { Put32(b, call + 8, 100000); }),
       "Abschnitt CALL abgeschnitten"},
      {"an absurd count of ports", edited([port](std::string& b) { Put32(b, port + 8, 0x40000000u); }),
       "Abschnitt PORT fehlerhaft"},
      {"a region past the megabyte", edited([mem](std::string& b) { Put32(b, mem + 12, 0x100000u); }),
       "Abschnitt MEM fehlerhaft"},
      {"a run longer than its region", edited([mem](std::string& b) { Put32(b, mem + 16, 1); }),
       "Abschnitt MEM fehlerhaft"},
      {"an unknown processor", edited([cpu](std::string& b) { b[cpu + 8] = 0x40; }), "Abschnitt CPU fehlerhaft"},
      {"data after the end", good + "x", "Daten nach dem Ende der Aufzeichnung"},
      {"no end", good.substr(0, end), "Aufzeichnung abgeschnitten vor Abschnitt END"},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(c.bytes), c.refusal) << c.what;
}

// Cut anywhere, the file is refused, never read past its end.
TEST(CaptureFile, RefusesEveryTruncation) {
  const std::string& good = Good().bytes;
  for (size_t n = 0; n < good.size(); n += n < 400 ? 1 : 37) EXPECT_NE(Refusal(good.substr(0, n)), "(read)") << n;
}

// What the replay shows comes from the file: a byte of the BIOS, an
// answer of a call and the processor changed in it show on the pages.
TEST(CaptureReplay, ShowsWhatTheFileHolds) {
  sim::Capture c = CaptureOf("vga-at", true);
  for (sim::MemoryWrite& m : c.memory)
    if (m.address <= 0xFFFF5 && m.address + m.bytes.size() >= 0xFFFFD) m.bytes.replace(0xFFFF5 - m.address, 8, "07/04/93");
  int changed = 0;
  for (sim::CapturedCall& k : c.calls)
    if (k.kind == 0 && k.number == 0x21 && k.in.AH() == 0x30) {
      k.out.ax = 0x0A06;  // DOS 6.10
      ++changed;
    }
  EXPECT_GT(changed, 0);
  c.processor.cls = kCpu80286;
  std::string report = Report("vga-at", true, &c);
  EXPECT_NE(report.find("Datum der BIOS-Freigabe:      07/04/93"), std::string::npos) << report;
  EXPECT_NE(report.find("DOS-Version:                    6.10"), std::string::npos) << report;
  EXPECT_NE(report.find("Prozessor:                    80286"), std::string::npos) << report;
}

}  // namespace

namespace {

// Page P on a replay: a call the capture holds gets its captured answer,
// any other is refused with message 23 (after message 20 for a vector that
// is null), and nothing is called.
TEST(CaptureReplay, PagePAnswersOnlyCapturedCalls) {
  sim::Capture c = CaptureOf("vga-at", false);
  for (sim::CapturedCall& k : c.calls)
    if (k.kind == 0 && k.number == 0x12) k.out.ax = 0x0123;  // seen only in the file
  const std::string notCaptured = std::string(26, ' ') + "Aufruf nicht aufgezeichnet";
  const std::string noNumber = std::string(24, ' ') + "Keine gültige Interrupt-Nummer";
  const std::string help = "  <B>inär  <O>ktal  <D>ezimal  <H>ex  <R>eset  <I>nterrupt  <F10> Go  <Escape>";
  struct Case {
    const char* number;
    std::string bottom, al, ah;
  } cases[] = {{"12", help, "23h", "01h"}, {"13", notCaptured, "00h", "00h"}, {"61", noNumber, "00h", "00h"}};
  for (const Case& t : cases) {
    vt::Session s(*sim::FindProfile("vga-at"), StartOf(&c));
    Replaying r(c, s.pc());
    uint64_t diskCalls = s.pc().interruptCalls[0x13];
    s.Keys("p").Idle().Keys("h").Idle().Keys(std::string("i") + t.number + "\r").Idle().Key(sim::key::kF10);
    s.Idle().Snap().Key(kEscape).Idle().Key(kEscape).Idle().Key(kEscape);
    s.Run();
    const vt::Snapshot& shown = s.snap(0);
    EXPECT_EQ(shown.Trimmed(25), t.bottom) << t.number;
    EXPECT_EQ(shown.Text(40, 8, 3), t.al) << t.number << "\n" << shown.Dump();
    EXPECT_EQ(shown.Text(40, 9, 3), t.ah) << t.number;
    EXPECT_EQ(s.pc().interruptCalls[0x13], diskCalls) << "the live machine's disk is never called";
  }
}

}  // namespace

namespace {

// VELKOR /S itself: where standard output is no file, where the disk
// fills, where a break comes, and the switch as the others are read.
struct Outcome {
  int code;
  std::string file, errors;
  vt::Snapshot screen;
};

// One capture run; room limits the file (a disk that fills up), breakAt
// raises Ctrl-Break at that DOS call of the run (0: none).
Outcome CaptureRun(const std::vector<std::string>& params, bool toFile, uint32_t room, int breakAt) {
  vt::Session s("vga-at");
  s.pc().outputFile.redirected = toFile;
  s.pc().outputFile.room = room;
  int calls = 0;
  auto check = s.pc().dosBreakCheck;
  s.pc().dosBreakCheck = [&](uint8_t ah) {
    if (++calls == breakAt) s.pc().breakRequested = true;
    check(ah);
  };
  int code = s.Run(params);
  return Outcome{code, s.pc().outputFile.bytes, s.pc().standardError, s.final()};
}

bool Reads(const std::string& bytes) {
  sim::Capture c;
  std::string error;
  return sim::DecodeCapture(bytes, c, error);
}

// The screen as DOS left it: VELKOR draws nothing while it captures.
void ExpectScreenUntouched(const vt::Snapshot& f) {
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(f.Trimmed(row), "") << "row " << row << "\n" << f.Dump();
}

TEST(CaptureWriter, TheSwitchInAnyCaseAndPlaceWritesAFileTheReplayReads) {
  for (const std::vector<std::string>& params :
       std::vector<std::vector<std::string>>{{"/S"}, {"/s"}, {"-S"}, {"/X", "-s"}, {"/s", "/D"}}) {
    Outcome o = CaptureRun(params, true, 0xFFFFFFFF, 0);
    EXPECT_EQ(o.code, 0) << params[0];
    EXPECT_EQ(o.errors, "");
    EXPECT_TRUE(Reads(o.file)) << params[0];
    ExpectScreenUntouched(o.screen);
  }
}

TEST(CaptureWriter, StandardOutputThatIsADeviceIsRefused) {
  Outcome o = CaptureRun({"/S"}, false, 0xFFFFFFFF, 0);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.errors, "VELKOR: Eine Aufzeichnung geh\x94rt in eine Datei, etwa VELKOR /S > PC.VKS\r\n");
  EXPECT_EQ(o.file, "");
  ExpectScreenUntouched(o.screen);
}

// DOS takes fewer bytes than asked on a full disk, without an error: at
// every place of the file the run ends with code 1 and its message, and
// what was written is no capture.
TEST(CaptureWriter, AFullDiskAnywhereEndsWithCodeOne) {
  size_t whole = CaptureRun({"/S"}, true, 0xFFFFFFFF, 0).file.size();
  ASSERT_GT(whole, 4000u);
  for (uint32_t room : {0u, 10u, 200u, 3000u, static_cast<uint32_t>(whole / 2), static_cast<uint32_t>(whole - 8),
                        static_cast<uint32_t>(whole - 1)}) {
    Outcome o = CaptureRun({"/S"}, true, room, 0);
    EXPECT_EQ(o.code, 1) << room;
    EXPECT_EQ(o.errors, "VELKOR: Die Aufzeichnung konnte nicht geschrieben werden.\r\n") << room;
    EXPECT_LE(o.file.size(), room);
    EXPECT_FALSE(Reads(o.file)) << room;
  }
  EXPECT_EQ(CaptureRun({"/S"}, true, static_cast<uint32_t>(whole), 0).code, 0) << "exactly room enough";
}

// VELKOR /S >> FILE: the capture goes behind what the file held, and its
// lengths land in it, not in the old bytes.
TEST(CaptureWriter, AnAppendLeavesWhatTheFileHeld) {
  vt::Session s("vga-at");
  const std::string before = "Notizen zum PC\r\n";
  s.pc().outputFile.redirected = true;
  s.pc().outputFile.bytes = before;
  s.pc().outputFile.at = static_cast<uint32_t>(before.size());
  ASSERT_EQ(s.Run({"/S"}), 0);
  const std::string& file = s.pc().outputFile.bytes;
  EXPECT_EQ(file.substr(0, before.size()), before);
  EXPECT_TRUE(Reads(file.substr(before.size())));
}

// A break in the pages' pass, while memory goes out, in the calls' or the
// ports' pass: code 255, and the file is refused.
TEST(CaptureWriter, ABreakEndsWithCode255AndAFileNoReplayTakes) {
  int calls = 0;
  {
    vt::Session s("vga-at");
    s.pc().outputFile.redirected = true;
    auto check = s.pc().dosBreakCheck;
    s.pc().dosBreakCheck = [&](uint8_t ah) {
      ++calls;
      check(ah);
    };
    ASSERT_EQ(s.Run({"/S"}), 0);
  }
  ASSERT_GT(calls, 40);
  for (int at : {2, calls / 5, calls / 2, calls * 4 / 5, calls - 2}) {
    Outcome o = CaptureRun({"/S"}, true, 0xFFFFFFFF, at);
    EXPECT_EQ(o.code, 255) << at << " of " << calls;
    EXPECT_FALSE(Reads(o.file)) << at;
  }
}

}  // namespace
