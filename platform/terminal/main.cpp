// velkor: VELKOR on a simulated PC in a terminal.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/simulated/clock.h"
#include "platform/simulated/cp437.h"
#include "platform/simulated/pc.h"
#include "platform/simulated/run.h"
#include "platform/terminal/frontend.h"
#include "platform/terminal/terminal_check.h"

namespace {

term::Frontend* frontend = nullptr;
sim::Pc* machine = nullptr;

void OnFatalSignal(int sig) {
  signal(sig, SIG_DFL);
  sim::FailFromSignal(sig);
}

void OnBreakSignal(int) {
  if (machine) machine->breakRequested = true;
}

void PrintHelp() {
  std::printf(
      "Aufruf: velkor [--machine NAME] [VELKOR-Parameter ...]\n"
      "  --machine NAME  wählt den simulierten PC:\n");
  for (const sim::Profile& p : sim::AllProfiles())
    std::printf("      %-8s %s%s\n", p.name.c_str(), p.description.c_str(),
                &p == &sim::DefaultProfile() ? " (Voreinstellung)" : "");
  std::printf(
      "  /D oder -D      zeigt vor jedem Leseschritt seine Nummer (Testmodus)\n"
      "  --help          zeigt diese Hilfe\n");
}

// What the program left on its screen (the report), on the normal terminal.
void PrintScreen(sim::Pc& pc) {
  uint32_t base = sim::Pc::Linear(pc.VideoSegment(), 0);
  std::vector<std::string> rows;
  for (int r = 0; r < 25; ++r) {
    std::string row = sim::Cp437ToUtf8(pc.Raw(base + r * 160), 0);
    for (int c = 0; c < 80; ++c) row += sim::Cp437ToUtf8(pc.Raw(base + r * 160 + c * 2), 1);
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
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintHelp();
      return 0;
    }
    if (a == "--machine" || a.rfind("--machine=", 0) == 0) {
      std::string name = a == "--machine" ? (i + 1 < argc ? argv[++i] : "") : a.substr(10);
      profile = sim::FindProfile(name);
      if (!profile) {
        std::fprintf(stderr, "velkor: unbekannter PC \"%s\" (velkor --help nennt alle)\n", name.c_str());
        return 2;
      }
      continue;
    }
    params.push_back(a);
  }

  // Without a terminal there is nothing to show and no key to end it with.
  std::string problem = tty::TerminalProblem();
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }

  sim::HostClock clock;
  sim::Pc pc(*profile, clock);
  term::Frontend fe(pc);
  machine = &pc;
  frontend = &fe;
  for (int sig : {SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT}) signal(sig, OnFatalSignal);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, OnBreakSignal);

  fe.Start();
  pc.onIdle = [&fe](sim::IdleKind kind) { fe.Idle(kind); };
  int code = sim::RunVelkor(pc, params);
  pc.onIdle = nullptr;
  fe.Stop();
  if (code != 0) PrintScreen(pc);
  return code < 0 ? 1 : code;
}
