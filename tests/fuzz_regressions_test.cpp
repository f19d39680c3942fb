// The inputs with which fuzz/ once broke the simulated PC, replayed in a
// child process with a time limit: a hang fails as surely as a crash. The
// sanitizers are not here; scripts/fuzz_machine.sh runs the inputs under
// them as the first seeds of its corpora.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/machine_ops.h"
#include "platform/simulated/keys.h"
#include "tests/driver/session.h"

namespace {

namespace fs = std::filesystem;

const unsigned kSecondsPerInput = 10;

// Runs body in a child process with a time limit; how the child ended, ""
// when body returned true.
template <class Body>
std::string InChild(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    alarm(kSecondsPerInput);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "still running after the time limit";
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0) return "a fault";
  return "";
}

std::string Replay(std::string (*run)(const uint8_t*, size_t), const fs::path& input) {
  std::ifstream in(input, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return InChild([&] { return run(data.data(), data.size()).empty(); });
}

struct Target {
  const char* folder;
  std::string (*run)(const uint8_t*, size_t);
};

TEST(FuzzRegressions, EveryFoundInputComesThrough) {
  const Target targets[] = {{"machine", fuzz::RunMachineOps}, {"program", fuzz::RunProgramOps}};
  size_t replayed = 0;
  for (const Target& t : targets) {
    fs::path folder = fs::path(FUZZ_REGRESSIONS) / t.folder;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
      EXPECT_EQ(Replay(t.run, e.path()), "") << e.path();
      ++replayed;
    }
  }
  EXPECT_GE(replayed, 2u);
}

// What the first of them found: pointers of the keyboard buffer that a
// program broke (an end below the start, a head outside the buffer or one
// that can never meet the tail) gave keys without end, so interrupt 16h
// and VELKOR's key loops ran on without ever letting the machine idle.
// Such a buffer now holds no keys and takes none.
TEST(FuzzRegressions, BrokenKeyBufferPointersHoldNoKeys) {
  struct Case {
    const char* what;
    uint16_t start, end, head, tail;
  } cases[] = {
      {"end below start", 0x1E, 0x01, 0x1E, 0x20},
      {"head outside the buffer", 0x1E, 0x3E, 0x40, 0x20},
      {"tail outside the buffer", 0x1E, 0x3E, 0x20, 0x10},
      {"head an odd offset from the start", 0x1E, 0x3E, 0x21, 0x24},
  };
  for (const Case& k : cases) {
    sim::VirtualClock clock({1994, 12, 5, 9, 5, 3, 0});
    sim::Pc pc(*sim::FindProfile("vga-at"), clock);
    pc.PushKey(sim::key::kF12);  // a key that functions 00h and 01h drop
    pc.PushKey(0x1E61);
    pc.Write16(0x480, k.start);
    pc.Write16(0x482, k.end);
    pc.Write16(0x41A, k.head);
    pc.Write16(0x41C, k.tail);
    EXPECT_TRUE(pc.KeyBufferEmpty()) << k.what;
    pc.PushKey(0x1E61);  // dropped: nowhere to put it
    EXPECT_EQ(pc.Read16(0x41C), k.tail) << k.what;
    // The calls that ran on without end, in a child with a time limit.
    EXPECT_EQ(InChild([&pc] {
                int idles = 0;
                pc.onIdle = [&](sim::IdleKind) {
                  if (++idles == 3) pc.breakRequested = true;  // the user gives up
                };
                Registers r = ZeroRegisters();
                r.ax = 0x0100;
                pc.Interrupt(0x16, r);
                bool none = r.Zero();
                r = ZeroRegisters();
                pc.Interrupt(0x16, r);  // waits, letting the machine idle, until the break
                return none && r.ax == 0x0000 && idles == 3;
              }),
              "")
        << k.what;
  }
}

// VELKOR on such a machine keeps idling in its menu (the front-end can run,
// and a Ctrl-Break ends it) instead of taking the same key without end.
TEST(FuzzRegressions, VelkorIdlesOnABrokenKeyBuffer) {
  EXPECT_EQ(InChild([] {
              vt::Session s;
              s.Idle(2)
                  .Do([](sim::Pc& pc) {
                    pc.PushKey(0x1E61);         // 'a', waiting
                    pc.Write16(0x482, 0x0001);  // the end below the start
                  })
                  .Idle(5)
                  .Snap()
                  .Do([](sim::Pc& pc) {
                    pc.Write16(0x482, 0x003E);
                    pc.Write16(0x41A, pc.Read16(0x41C));
                  })
                  .Key(sim::key::kEscape);
              return s.Run() == 0 && s.snaps().size() == 1 &&
                     s.snap(0).Text(5, 6, 31) == "< A > - Hardware: Konfiguration";
            }),
            "");
}

}  // namespace
