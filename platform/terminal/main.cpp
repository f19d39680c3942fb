// velkor: VELKOR on a simulated PC in a terminal.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/simulated/capture.h"
#include "platform/simulated/clock.h"
#include "platform/simulated/cp437.h"
#include "platform/simulated/pc.h"
#include "platform/simulated/run.h"
#include "platform/terminal/frontend.h"
#include "platform/terminal/narrow_glyphs.h"
#include "platform/terminal/terminal_reset.h"
#include "platform/terminal/terminal_check.h"
#include "frame/exit.h"

namespace {

term::Frontend* frontend = nullptr;
sim::Pc* machine = nullptr;

// The failure line's cause: the signal, and where the kernel raised it the
// address it names (the access for SIGSEGV and SIGBUS, the instruction for
// SIGFPE and SIGILL). Written into a fixed buffer: no allocation here.
char cause[64];

void Append(size_t& at, const char* text) {
  while (*text && at + 1 < sizeof cause) cause[at++] = *text++;
  cause[at] = 0;
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  signal(sig, SIG_DFL);
  static const struct { int sig; const char* name; } kNames[] = {
      {SIGSEGV, "SIGSEGV"}, {SIGFPE, "SIGFPE"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"}};
  size_t at = 0;
  Append(at, "Signal ");
  for (const auto& n : kNames)
    if (n.sig == sig) Append(at, n.name);
  if (info && info->si_code > 0 && sig != SIGABRT) {
    Append(at, " an Adresse 0x");
    uintptr_t a = reinterpret_cast<uintptr_t>(info->si_addr);
    char digits[2 * sizeof a + 1];
    for (size_t i = 0; i < 2 * sizeof a; ++i) digits[i] = "0123456789abcdef"[(a >> (4 * (2 * sizeof a - 1 - i))) & 15];
    digits[2 * sizeof a] = 0;
    Append(at, digits);
  }
  FailureCause = cause;
  sim::FailFromSignal(sig);
}

void CatchFatalSignals() {
  struct sigaction fatal = {};
  fatal.sa_sigaction = OnFatalSignal;
  fatal.sa_flags = SA_SIGINFO;
  sigemptyset(&fatal.sa_mask);
  for (int sig : {SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT}) sigaction(sig, &fatal, nullptr);
}

// The terminal's modes as the program found them, for a way out that
// cannot go through curses.
struct termios foundModes;
bool haveFoundModes = false;

// A break that has not ended the program after this long finds it blocked
// in a write that the terminal or the pipe does not take: it ends at once,
// with the terminal given back as far as that can be done without waiting.
const unsigned kBreakGraceSeconds = 5;

void OnBreakTimeout(int) {
  signal(SIGALRM, [](int) { _exit(255); });  // should even that wait
  alarm(1);
  tty::GiveTerminalBack(haveFoundModes ? &foundModes : nullptr);
  _exit(255);
}

void OnBreakSignal(int) {
  if (machine) machine->breakRequested = true;
  signal(SIGALRM, OnBreakTimeout);
  alarm(kBreakGraceSeconds);
}

void PrintHelp() {
  std::printf(
      "Aufruf: velkor [--machine NAME|DATEI.VKS] [--capture] [VELKOR-Parameter ...]\n"
      "  --machine NAME  wählt den simulierten PC:\n");
  for (const sim::Profile& p : sim::AllProfiles())
    std::printf("      %-12s %s%s\n", p.name.c_str(), p.description.c_str(),
                &p == &sim::DefaultProfile() ? " (Voreinstellung)" : "");
  std::string older;
  for (const sim::Profile& p : sim::AllProfiles())
    if (p.machine.processor < sim::Processor::k80386) older += (older.empty() ? "" : ", ") + p.name;
  std::printf(
      "    VELKOR.EXE selbst braucht einen 386 oder neuer; die Rechner mit 8088\n"
      "    und 286 (%s) zeigen, was die Seiten auf solchen PCs lesen.\n",
      older.c_str());
  std::printf(
      "  --machine DATEI.VKS\n"
      "                  zeigt den PC einer Aufzeichnung: Speicher und Antworten aus\n"
      "                  der Datei; Uhr, Tastatur und Maus laufen live\n"
      "  --capture, /S   schreibt eine Aufzeichnung des simulierten PCs in die\n"
      "                  Datei der Standardausgabe, wie VELKOR /S unter DOS\n"
      "  /D oder -D      zeigt vor jedem Leseschritt seine Nummer (Testmodus)\n"
      "  --report, /R    schreibt den Bericht aller Seiten auf die Standardausgabe\n"
      "  /X oder -X      nimmt die erweiterten Seiten (R bis Z) in Menü und Bericht auf\n"
      "  --version       zeigt Version und Lizenz\n"
      "  --help          zeigt diese Hilfe\n");
}

// The report's parameter as VELKOR reads it: /R or -R in any case.
bool IsSwitch(const std::string& p, char letter) {
  return p.size() == 2 && (p[0] == '/' || p[0] == '-') && (p[1] == letter || p[1] == letter + 32);
}
bool IsReportParameter(const std::string& p) { return IsSwitch(p, 'R') || IsSwitch(p, 'S'); }

// Writes all of a buffer; false on an error.
bool WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The host's clock set to run on from a capture's time.
class ReplayClock : public sim::HostClock {
 public:
  explicit ReplayClock(int64_t start) : offset_(start - sim::HostClock::Now()) {}
  int64_t Now() override { return sim::HostClock::Now() + offset_; }
  void SleepUntil(int64_t us) override { sim::HostClock::SleepUntil(us - offset_); }

 private:
  int64_t offset_;
};

const sim::Capture* replayed = nullptr;  // --machine FILE
sim::Clock& ClockFor(sim::HostClock& host, std::unique_ptr<ReplayClock>& own) {
  if (!replayed) return host;
  own.reset(new ReplayClock(sim::ToMicros(sim::CaptureTime(*replayed))));
  return *own;
}

// Reads a capture; false after one German line on standard error.
bool ReadCaptureFile(const std::string& name, sim::Capture& c) {
  FILE* f = std::fopen(name.c_str(), "rb");
  std::string bytes, error;
  const size_t kMost = 64u << 20;  // far past any capture
  if (f) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() <= kMost) bytes.append(buf, n);
    if (std::ferror(f)) error = "Datei nicht lesbar";
    std::fclose(f);
  } else {
    error = "Datei nicht lesbar";
  }
  if (error.empty() && bytes.size() > kMost) error = "Datei zu groß für eine Aufzeichnung";
  if (error.empty()) sim::DecodeCapture(bytes, c, error);
  if (error.empty()) return true;
  std::fprintf(stderr, "velkor: %s: %s\n", name.c_str(), error.c_str());
  return false;
}

// --capture: VELKOR's own /S on the simulated PC (the capture written by
// the program through its DOS, as on a real one).
int RunReport(const sim::Profile& profile, const std::vector<std::string>& params);
int RunCapture(const sim::Profile& profile, std::vector<std::string> params) {
  if (isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "velkor: eine Aufzeichnung ist binär; bitte in eine Datei umleiten (velkor --capture > PC.VKS)\n");
    return 1;
  }
  params.push_back("/S");
  return RunReport(profile, params);
}

// The report without a terminal: what VELKOR writes to DOS handles 1 and 2
// goes to standard output and standard error, in UTF-8 with LF.
// With /S standard output is a file of the simulated DOS (where it is not
// a terminal), which goes out whole at the end.
int RunReport(const sim::Profile& profile, const std::vector<std::string>& params) {
  sim::HostClock host;
  std::unique_ptr<ReplayClock> own;
  sim::Pc pc(profile, ClockFor(host, own));
  bool capture = false;
  for (const std::string& p : params) capture = capture || IsSwitch(p, 'S');
  pc.outputFile.redirected = capture && !isatty(STDOUT_FILENO);
  std::unique_ptr<sim::Replayer> replay(replayed ? new sim::Replayer(*replayed, pc) : nullptr);
  sim::replayer = replay.get();
  machine = &pc;
  CatchFatalSignals();
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, OnBreakSignal);
  pc.handleWriter = [](uint16_t handle, const uint8_t* data, uint16_t count) -> int {
    std::string text;
    for (uint16_t i = 0; i < count; ++i) {
      if (data[i] == '\r' && i + 1 < count && data[i + 1] == '\n') continue;
      if (data[i] == '\n') text += '\n';
      else text += sim::Cp437ToUtf8(&data[i], 1);
    }
    if (WriteAll(handle == 2 ? 2 : 1, text)) return count;
    return errno == ENOSPC ? 0 : -1;  // a full disk takes nothing, as on DOS
  };
  int code = sim::RunVelkor(pc, params);
  machine = nullptr;
  sim::replayer = nullptr;
  if (pc.outputFile.redirected && !WriteAll(STDOUT_FILENO, pc.outputFile.bytes)) {
    std::fprintf(stderr, "velkor: Aufzeichnung nicht geschrieben (%s)\n",
                 errno == ENOSPC ? "Datenträger voll" : "Schreibfehler");
    return 1;
  }
  return code < 0 ? 1 : code;
}

// What the program left on its screen (the report), on the normal terminal:
// in UTF-8, or in the stand-ins the screen was drawn with.
void PrintScreen(sim::Pc& pc, bool utf8) {
  uint32_t base = sim::Pc::Linear(pc.VideoSegment(), 0);
  std::vector<std::string> rows;
  for (int r = 0; r < 25; ++r) {
    std::string row;
    for (int c = 0; c < 80; ++c) {
      const uint8_t* ch = pc.Raw(base + r * 160 + c * 2);
      if (utf8) row += sim::Cp437ToUtf8(ch, 1);
      else row += term::NarrowGlyphOf(*ch).ascii;
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  for (const std::string& r : rows) std::printf("%s\n", r.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const sim::Profile* profile = &sim::DefaultProfile();
  std::vector<std::string> params;
  bool capture = false;
  sim::Capture file;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintHelp();
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (a == "--version") {
      std::printf("velkor %s (VELKOR V 2.02 auf einem simulierten PC)\n"
                  "Copyright (c) 2026-2027 the VELKOR project\n"
                  "Freie Software unter der MIT-Lizenz, ohne jede Gewährleistung.\n",
                  VELKOR_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (a == "--capture") {
      capture = true;
      continue;
    }
    if (a == "--report") {
      params.push_back("/R");
      continue;
    }
    if (a == "--machine" || a.rfind("--machine=", 0) == 0) {
      std::string name = a == "--machine" ? (i + 1 < argc ? argv[++i] : "") : a.substr(10);
      profile = sim::FindProfile(name);
      // A file (there, or named as one: a path or an extension) is a capture;
      // the machine it names gives the live parts.
      bool named = access(name.c_str(), F_OK) == 0 || name.find_first_of("/.") != std::string::npos;
      if (!profile && named) {
        if (!ReadCaptureFile(name, file)) return 1;
        replayed = &file;
        profile = sim::FindProfile(file.profile);
        if (!profile) profile = &sim::DefaultProfile();
        continue;
      }
      if (!profile) {
        std::fprintf(stderr, "velkor: unbekannter PC \"%s\" (velkor --help nennt alle)\n", name.c_str());
        return 2;
      }
      continue;
    }
    params.push_back(a);
  }

  if (capture) {
    if (replayed) {
      std::fprintf(stderr, "velkor: --capture nimmt einen simulierten PC, keine Aufzeichnung\n");
      return 2;
    }
    return RunCapture(*profile, params);
  }
  for (const std::string& p : params)
    if (IsReportParameter(p)) return RunReport(*profile, params);

  // Without a terminal there is nothing to show and no key to end it with.
  std::string problem = tty::TerminalProblem();
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }

  haveFoundModes = tcgetattr(STDIN_FILENO, &foundModes) == 0;
  sim::HostClock host;
  std::unique_ptr<ReplayClock> own;
  sim::Pc pc(*profile, ClockFor(host, own));
  std::unique_ptr<sim::Replayer> replay(replayed ? new sim::Replayer(*replayed, pc) : nullptr);
  sim::replayer = replay.get();
  term::Frontend fe(pc);
  machine = &pc;
  frontend = &fe;
  CatchFatalSignals();
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, OnBreakSignal);

  fe.Start();
  pc.onIdle = [&fe](sim::IdleKind kind) { fe.Idle(kind); };
  int code = sim::RunVelkor(pc, params);
  pc.onIdle = nullptr;
  fe.Stop();
  if (code != 0) PrintScreen(pc, fe.Utf8());
  return code < 0 ? 1 : code;
}
