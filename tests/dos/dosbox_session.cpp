#include "tests/dos/dosbox_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/dos/layout.h"
#include "platform/simulated/cp437.h"
#include "platform/simulated/keys.h"

namespace fs = std::filesystem;

namespace vt {
namespace {


std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const void* data, size_t n) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

// A fresh folder for one DOSBox run, removed again afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "velkor-dosbox-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string Config(const std::string& machine, const fs::path& folder, const std::string& command,
                   bool serialPorts, int cycles) {
  return "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n"
         "[dosbox]\nmachine=" + machine + "\nmemsize=4\n"
         "[render]\nframeskip=10\n"
         "[cpu]\ncore=normal\ncputype=auto\ncycles=" + (cycles ? "fixed " + std::to_string(cycles) : std::string("max")) + "\n"
         "[mixer]\nnosound=true\n"
         "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\nmididevice=none\n"
         "[serial]\n" + std::string(serialPorts ? "serial1=dummy\nserial2=dummy\n" : "serial1=disabled\nserial2=disabled\n") +
         "serial3=disabled\nserial4=disabled\n"
         "[dos]\nxms=true\nems=true\numb=true\nkeyboardlayout=none\n"
         "[ipx]\nipx=false\n"
         "[autoexec]\n"
         "mount c \"" + folder.string() + "\"\n"
         "c:\n"
         + command + "\n"
         "exit\n";
}

// Runs DOSBox headless and waits for it; its output for error messages.
std::string RunDosbox(const fs::path& conf, const fs::path& folder, int timeLimit) {
  fs::path log = folder / "dosbox.log";
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("HOME", folder.c_str(), 1);  // DOSBox keeps its own settings there
    execlp("dosbox", "dosbox", "-conf", conf.c_str(), "-noconsole", static_cast<char*>(nullptr));
    _exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimit);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      throw std::runtime_error("DOSBox did not end within the time limit:\n" + ReadAll(log));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) throw std::runtime_error("cannot start dosbox");
  return ReadAll(log);
}

// The stack of the program's data segment, from its layout record.
void ReadStackRange(const fs::path& exe, vtdos::ScriptHeader& h) {
  std::string b = ReadAll(exe);
  auto word = [&b](size_t at) { return static_cast<uint16_t>(uint8_t(b.at(at)) | uint8_t(b.at(at + 1)) << 8); };
  size_t image = word(8) * 16u;
  if (b.size() < image + LAYOUT_SIZE || b.compare(image, 4, LAYOUT_MAGIC) != 0)
    throw std::runtime_error("VELKOR.EXE has no layout record");
  h.stackBottom = word(image + LAYOUT_BSS_END);
  h.stackTop = word(image + LAYOUT_STACK_TOP);
}

std::vector<std::pair<std::string, std::string>> FolderFiles(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.emplace_back(e.path().filename().string(), ReadAll(e.path()));
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

DosboxSession& DosboxSession::AddFile(const std::string& name, const std::string& content) {
  addedFiles_.emplace_back(name, content);
  return *this;
}

DosboxSession& DosboxSession::Before(const std::string& command) {
  before_ += command + "\n";
  return *this;
}

DosboxSession& DosboxSession::After(const std::string& command) {
  after_ += "\n" + command;
  return *this;
}

std::string DosboxSession::File(const std::string& name) const {
  for (const auto& f : files_)
    if (f.first == name) return f.second;
  return std::string();
}

std::vector<std::pair<std::string, std::string>> RunDosCommands(
    const std::vector<std::pair<std::string, std::string>>& files, const std::string& commands) {
  TempFolder folder;
  const fs::path& dir = folder.path();
  for (const auto& f : files) WriteAll(dir / f.first, f.second.data(), f.second.size());
  std::string conf = Config("svga_s3", dir, commands, false, 0);
  WriteAll(dir / "dosbox.conf", conf.data(), conf.size());
  RunDosbox(dir / "dosbox.conf", dir, 60);
  return FolderFiles(dir);
}

Snapshot ToSnapshot(const vtdos::Screen& s) {
  Snapshot r;
  for (int i = 0; i < 80 * 25; ++i) {
    r.chars[i] = s.cells[i * 2];
    r.attrs[i] = s.cells[i * 2 + 1];
  }
  r.cursorColumn = static_cast<uint8_t>(s.cursorColumn + 1);
  r.cursorRow = static_cast<uint8_t>(s.cursorRow + 1);
  r.cursorStart = s.cursorStart;
  r.cursorEnd = s.cursorEnd;
  return r;
}

DosboxSession::DosboxSession(const std::string& machine) : machine_(machine) {
  std::memcpy(header_.magic, "VTS1", 4);
}

void DosboxSession::Add(uint8_t kind, uint16_t arg) {
  if (steps_.size() >= vtdos::kMaxSteps) throw std::length_error("script too long for the helper");
  // Snapshots and marks count per run.
  auto runStart = std::find_if(steps_.rbegin(), steps_.rend(),
                               [](const vtdos::Step& s) { return s.kind == vtdos::kStepEndRun; }).base();
  auto inRun = [&](uint8_t k) { return std::count_if(runStart, steps_.end(), [k](const vtdos::Step& s) { return s.kind == k; }); };
  if (kind == vtdos::kStepSnap && inRun(vtdos::kStepSnap) >= static_cast<long>(vtdos::kMaxSnaps))
    throw std::length_error("too many snapshots for the helper");
  if (kind == vtdos::kStepMark && inRun(vtdos::kStepMark) >= static_cast<long>(vtdos::kMaxMarks))
    throw std::length_error("too many marks for the helper");
  steps_.push_back(vtdos::Step{kind, 0, arg});
}

DosboxSession& DosboxSession::Keys(const std::string& text) {
  for (char c : sim::Utf8ToCp437(text)) Key(sim::KeyForChar(static_cast<uint8_t>(c)));
  return *this;
}

DosboxSession& DosboxSession::Key(uint16_t code) {
  Add(vtdos::kStepKey, code);
  return *this;
}

DosboxSession& DosboxSession::Idle(int polls) {
  Add(vtdos::kStepIdle, static_cast<uint16_t>(polls));
  return *this;
}

DosboxSession& DosboxSession::Wait(int ms) {
  Add(vtdos::kStepWait, static_cast<uint16_t>(ms));
  return *this;
}

DosboxSession& DosboxSession::Snap() {
  Add(vtdos::kStepSnap);
  return *this;
}

DosboxSession& DosboxSession::CtrlBreak() {
  Add(vtdos::kStepCtrlBreak);
  return *this;
}

DosboxSession& DosboxSession::DosBreak() {
  Add(vtdos::kStepDosBreak);
  return *this;
}

DosboxSession& DosboxSession::DivideByZero() {
  Add(vtdos::kStepDivide);
  return *this;
}

DosboxSession& DosboxSession::SetByte(uint16_t offset, uint8_t value) {
  Add(vtdos::kStepSetByte, offset);
  steps_.back().value = value;
  return *this;
}

DosboxSession& DosboxSession::PortOut(uint16_t port, uint8_t value) {
  Add(vtdos::kStepPortOut, port);
  steps_.back().value = value;
  return *this;
}

DosboxSession& DosboxSession::Video(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  const uint16_t regs[4] = {ax, bx, cx, dx};
  for (uint8_t i = 0; i < 4; ++i)
    if (regs[i]) {
      Add(vtdos::kStepRegister, regs[i]);
      steps_.back().value = i;
    }
  Add(vtdos::kStepVideo);
  return *this;
}

DosboxSession& DosboxSession::Paint(uint8_t attribute) {
  Add(vtdos::kStepPaint);
  steps_.back().value = attribute;
  return *this;
}

DosboxSession& DosboxSession::Mark() {
  Add(vtdos::kStepMark);
  return *this;
}

DosboxSession& DosboxSession::Chains() {
  Add(vtdos::kStepChains);
  return *this;
}

DosboxSession& DosboxSession::LoopStart() {
  Add(vtdos::kStepLoopStart);
  return *this;
}

DosboxSession& DosboxSession::LoopEnd(int passes) {
  Add(vtdos::kStepLoopEnd, static_cast<uint16_t>(passes));
  return *this;
}

DosboxSession& DosboxSession::NextRun() {
  Add(vtdos::kStepEndRun);
  return *this;
}

DosboxSession& DosboxSession::Then(const std::string& exe) {
  then_ = exe;
  return *this;
}

DosboxSession& DosboxSession::TimeLimit(int seconds) {
  timeLimit_ = seconds;
  return *this;
}

DosboxSession& DosboxSession::WithSerialPorts() {
  serialPorts_ = true;
  return *this;
}

DosboxSession& DosboxSession::AsStartedPlain() {
  WithSerialPorts();
  return Setting("dosbox", "memsize", "16");
}

DosboxSession& DosboxSession::Setting(const std::string& section, const std::string& key,
                                      const std::string& value) {
  settings_.push_back(ConfLine{section, key, value});
  return *this;
}

DosboxSession& DosboxSession::StartAt(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                                      uint8_t second) {
  header_.setClock = 1;
  header_.year = year;
  header_.month = month;
  header_.day = day;
  // The first tick at or after the time: 1573040 ticks a day.
  uint64_t seconds = hour * 3600u + minute * 60u + second;
  header_.ticks = static_cast<uint32_t>((seconds * 1573040u + 86399u) / 86400u);
  return *this;
}

DosboxSession& DosboxSession::Cycles(int perMs) {
  cycles_ = perMs;
  return *this;
}

DosboxSession& DosboxSession::PaintScreen(uint8_t attribute) {
  header_.paint = attribute;
  return *this;
}

DosboxSession& DosboxSession::AlignStart() {
  header_.alignStart = 1;
  return *this;
}

DosboxSession& DosboxSession::BreakOn() {
  header_.breakOn = 1;
  return *this;
}

DosboxSession& DosboxSession::NotReadyDrive(char letter) {
  header_.notReadyDrive = letter;
  return *this;
}

int DosboxSession::Run(const std::string& params) {
  TempFolder folder;
  const fs::path& dir = folder.path();
  fs::copy_file(VELKOR_EXE, dir / "VELKOR.EXE");
  fs::copy_file(VTRUN_EXE, dir / "VTRUN.EXE");
  header_.steps = static_cast<uint16_t>(steps_.size());
  ReadStackRange(dir / "VELKOR.EXE", header_);
  std::string script(reinterpret_cast<const char*>(&header_), sizeof header_);
  script.append(reinterpret_cast<const char*>(steps_.data()), steps_.size() * sizeof(vtdos::Step));
  WriteAll(dir / "SCRIPT.BIN", script.data(), script.size());
  for (const auto& f : addedFiles_) WriteAll(dir / f.first, f.second.data(), f.second.size());
  std::string command = "VTRUN.EXE" + (params.empty() ? "" : " " + params);
  std::string commands = before_ + command;
  if (!then_.empty()) {
    // The second program takes VELKOR.EXE's name, so the helper runs it.
    fs::copy_file(then_, dir / "THEN.EXE");
    commands += "\nren RESULT.BIN FIRST.BIN\nren VELKOR.EXE FIRST.EXE\nren THEN.EXE VELKOR.EXE\n" + command;
  }
  commands += after_;
  std::string conf = Config(machine_, dir, commands, serialPorts_, cycles_);
  for (const ConfLine& l : settings_) {
    size_t at = conf.find("\n" + l.key + "=");
    if (at != std::string::npos) {
      size_t from = at + l.key.size() + 2;
      conf.replace(from, conf.find('\n', from) - from, l.value);
    } else {
      conf.insert(conf.find("[autoexec]"), "[" + l.section + "]\n" + l.key + "=" + l.value + "\n");
    }
  }
  WriteAll(dir / "dosbox.conf", conf.data(), conf.size());

  std::string log = RunDosbox(dir / "dosbox.conf", dir, timeLimit_);
  files_ = FolderFiles(dir);
  std::string out = then_.empty() ? ReadAll(dir / "RESULT.BIN") : ReadAll(dir / "FIRST.BIN") + ReadAll(dir / "RESULT.BIN");
  runs_.clear();
  size_t at = 0;
  while (at < out.size()) {
    DosRun run;
    if (out.size() - at < sizeof run.result || std::memcmp(out.data() + at, "VTR1", 4) != 0)
      throw std::runtime_error("the helper's result is cut short; DOSBox said:\n" + log);
    std::memcpy(&run.result, out.data() + at, sizeof run.result);
    at += sizeof run.result;
    if (run.result.execError != 0)
      throw std::runtime_error("DOS could not start VELKOR.EXE: error " + std::to_string(run.result.execError));
    size_t bytes = run.result.snaps * sizeof(vtdos::Screen);
    if (out.size() - at < bytes) throw std::runtime_error("the helper's result is cut short");
    run.screens.resize(run.result.snaps);
    std::memcpy(run.screens.data(), out.data() + at, bytes);
    at += bytes;
    for (const vtdos::Screen& s : run.screens) run.snaps.push_back(ToSnapshot(s));
    run.start = ToSnapshot(run.result.start);
    run.final = ToSnapshot(run.result.final);
    runs_.push_back(run);
  }
  size_t expected = 1 + std::count_if(steps_.begin(), steps_.end(), [](const vtdos::Step& s) { return s.kind == vtdos::kStepEndRun; });
  if (!steps_.empty() && steps_.back().kind == vtdos::kStepEndRun) --expected;
  if (!then_.empty()) expected *= 2;
  if (runs_.size() != expected)
    throw std::runtime_error("the helper wrote " + std::to_string(runs_.size()) + " of " + std::to_string(expected) +
                             " runs; DOSBox said:\n" + log);
  return runs_.front().ExitCode();
}

std::vector<vtdos::Mark> DosboxSession::marks() const {
  const vtdos::ResultHeader& r = runs_.at(0).result;
  return std::vector<vtdos::Mark>(r.mark, r.mark + r.marks);
}

std::string RunDosProgram(const std::string& exe, const std::string& output) {
  TempFolder folder;
  const fs::path& dir = folder.path();
  std::string name = fs::path(exe).filename().string();
  fs::copy_file(exe, dir / name);
  std::string conf = Config("svga_s3", dir, name, false, 0);
  WriteAll(dir / "dosbox.conf", conf.data(), conf.size());
  std::string log = RunDosbox(dir / "dosbox.conf", dir, 60);
  if (!fs::exists(dir / output)) throw std::runtime_error(name + " wrote no " + output + "; DOSBox said:\n" + log);
  return ReadAll(dir / output);
}

std::vector<int> DosRun::ChangedVectors() const {
  std::vector<int> v;
  for (int n = 0; n < 256; ++n)
    if (result.changedVectors[n / 8] & (1 << (n % 8))) v.push_back(n);
  return v;
}

std::string DosRun::ExpectedDivideLine() const {
  // Segments count from VELKOR's load image, PSP + 10h.
  uint16_t segment = static_cast<uint16_t>(result.divideSegment - (result.childPsp + 0x10));
  char line[64];
  std::snprintf(line, sizeof line, "  Runtime-Error 200 bei %04X:%04X", segment, result.divideOffset);
  return line;
}

}  // namespace vt
