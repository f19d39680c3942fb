// Runs VELKOR.EXE in DOSBox with a script from the command line and prints
// every snapshot, to look at pages on DOS by hand:
//
//   dosbox_show [--machine M] [--params P] k idle snap wait:1000 snap esc esc
//
// --attrs prints each snapshot's attributes as runs. --cycles N runs DOSBox at N instructions a millisecond instead of "max".
// --set SECTION.KEY=VALUE sets one line of DOSBox's configuration
// (--set dosbox.memsize=2, --set dos.ems=false); --before CMD runs a DOS
// command first, --after CMD one after the run, --print NAME prints the
// file NAME of C:\ as the run left it; --file NAME=PATH puts the host file PATH into C:\ as NAME.
// --start YYYY-MM-DD,HH:MM:SS starts the machine's clock there; --cells PREFIX
// writes each snapshot's 4000 bytes of video memory (character, attribute)
// to PREFIX-N.bin, the final screen's to PREFIX-final.bin.
// Steps: a plain word types its characters; esc, enter, up, down, left,
// right, home, end, pgup, pgdn, ins, del, f1..f10 press a key; idle[:N],
// wait:MS, snap, break, dosbreak, divide as in DosboxSession; poke:OFF=VAL
// writes a byte of the first 64 KB (hexadecimal: poke:CC=0); video:AX,BX,CX,DX
// (hex) an interrupt 10h call, before the program when it comes first;
// paint:AA paints the screen's attributes (before the run after such calls). Every run ends
// with a snapshot of the final screen and the exit code.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

int main(int argc, char** argv) {
  using namespace sim::key;
  const std::map<std::string, uint16_t> keys = {
      {"esc", kEscape}, {"enter", kEnter}, {"up", kUp}, {"down", kDown}, {"left", kLeft},
      {"right", kRight}, {"home", kHome}, {"end", kEnd}, {"pgup", kPageUp}, {"pgdn", kPageDown},
      {"ins", kInsert}, {"del", kDelete}, {"tab", kTab}, {"bs", kBackspace}, {"space", 0x3920}};
  std::string machine = "svga_s3", params;
  int cycles = 0;
  bool attrs = false;
  vt::DosboxSession* s = nullptr;
  std::vector<std::string> steps, sets, befores, afters, prints, files;
  std::string start, cells;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--machine" && i + 1 < argc) machine = argv[++i];
    else if (a == "--params" && i + 1 < argc) params = argv[++i];
    else if (a == "--attrs") attrs = true;
    else if (a == "--cycles" && i + 1 < argc) cycles = std::atoi(argv[++i]);
    else if (a == "--set" && i + 1 < argc) sets.push_back(argv[++i]);
    else if (a == "--before" && i + 1 < argc) befores.push_back(argv[++i]);
    else if (a == "--after" && i + 1 < argc) afters.push_back(argv[++i]);
    else if (a == "--print" && i + 1 < argc) prints.push_back(argv[++i]);
    else if (a == "--file" && i + 1 < argc) files.push_back(argv[++i]);
    else if (a == "--start" && i + 1 < argc) start = argv[++i];
    else if (a == "--cells" && i + 1 < argc) cells = argv[++i];
    else steps.push_back(a);
  }
  s = new vt::DosboxSession(machine);
  s->Cycles(cycles);
  if (!start.empty()) {
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (std::sscanf(start.c_str(), "%u-%u-%u,%u:%u:%u", &y, &mo, &d, &h, &mi, &se) != 6) {
      std::fprintf(stderr, "--start wants YYYY-MM-DD,HH:MM:SS, not %s\n", start.c_str());
      return 2;
    }
    s->StartAt(static_cast<uint16_t>(y), static_cast<uint8_t>(mo), static_cast<uint8_t>(d), static_cast<uint8_t>(h),
               static_cast<uint8_t>(mi), static_cast<uint8_t>(se));
  }
  for (const std::string& set : sets) {
    size_t dot = set.find('.'), eq = set.find('=');
    if (dot == std::string::npos || eq == std::string::npos || eq < dot) {
      std::fprintf(stderr, "--set wants SECTION.KEY=VALUE, not %s\n", set.c_str());
      return 2;
    }
    s->Setting(set.substr(0, dot), set.substr(dot + 1, eq - dot - 1), set.substr(eq + 1));
  }
  for (const std::string& b : befores) s->Before(b);
  for (const std::string& b : afters) s->After(b);
  for (const std::string& f : files) {
    std::ifstream in(f.substr(f.find('=') + 1), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    s->AddFile(f.substr(0, f.find('=')), content);
  }
  for (const std::string& a : steps) {
    std::string name = a.substr(0, a.find(':'));
    int arg = a.find(':') == std::string::npos ? -1 : std::atoi(a.c_str() + a.find(':') + 1);
    if (keys.count(a)) s->Key(keys.at(a));
    else if (name == "idle") s->Idle(arg < 0 ? 2 : arg);
    else if (name == "wait") s->Wait(arg);
    else if (a == "snap") s->Snap();
    else if (a == "break") s->CtrlBreak();
    else if (a == "dosbreak") s->DosBreak();
    else if (a == "divide") s->DivideByZero();
    else if (name == "poke" && a.find('=') != std::string::npos)
      s->SetByte(static_cast<uint16_t>(std::strtoul(a.c_str() + 5, nullptr, 16)),
                 static_cast<uint8_t>(std::strtoul(a.c_str() + a.find('=') + 1, nullptr, 16)));
    else if (name == "video") {
      unsigned r[4] = {0, 0, 0, 0};
      std::sscanf(a.c_str() + 6, "%x,%x,%x,%x", &r[0], &r[1], &r[2], &r[3]);
      s->Video(static_cast<uint16_t>(r[0]), static_cast<uint16_t>(r[1]), static_cast<uint16_t>(r[2]),
               static_cast<uint16_t>(r[3]));
    } else if (name == "paint") {
      s->Paint(static_cast<uint8_t>(std::strtoul(a.c_str() + 6, nullptr, 16)));
    }
    else if (a.size() >= 2 && a[0] == 'f' && std::atoi(a.c_str() + 1) > 0) s->Key(Function(std::atoi(a.c_str() + 1)));
    else s->Keys(a);
  }
  int code = s->Run(params);
  auto save = [&](const std::string& name, const vt::Snapshot& n) {
    std::string bytes;
    for (int i = 0; i < 80 * 25; ++i) bytes += {static_cast<char>(n.chars[i]), static_cast<char>(n.attrs[i])};
    std::ofstream out(cells + "-" + name + ".bin", std::ios::binary);
    out << bytes;
    if (!out) std::fprintf(stderr, "cannot write %s-%s.bin\n", cells.c_str(), name.c_str());
  };
  if (!cells.empty()) {
    for (size_t i = 0; i < s->snaps().size(); ++i) save(std::to_string(i), s->snap(i));
    save("final", s->final());
  }
  for (size_t i = 0; i < s->snaps().size(); ++i) {
    const vt::Snapshot& n = s->snap(i);
    std::printf("snapshot %zu (after %u idle polls):\n%s", i, s->screens()[i].polls, n.Dump().c_str());
    std::printf("cursor at column %d, row %d, shape %02Xh-%02Xh\n", n.cursorColumn, n.cursorRow,
                n.cursorStart, n.cursorEnd);
    // --attrs: each row's runs of one attribute, to check colours by eye.
    for (int r = 0; attrs && r < 25; ++r) {
      std::printf("%2d:", r + 1);
      for (int c = 0; c < 80;) {
        int e = c;
        while (e < 80 && n.attrs[r * 80 + e] == n.attrs[r * 80 + c]) ++e;
        std::printf(" %02X*%d", n.attrs[r * 80 + c], e - c);
        c = e;
      }
      std::printf("\n");
    }
  }
  auto geometry = [](const char* what, const vtdos::Screen& v) {
    std::printf("%s: mode %02Xh, %d x %d, page %d at %04Xh, character height %d, mode control %02Xh\n", what,
                v.mode, v.columns, v.rows, v.page, v.pageStart, v.characterHeight, v.modeControl);
  };
  geometry("start", s->result().start);
  for (size_t i = 0; i < s->screens().size(); ++i) geometry(("snapshot " + std::to_string(i)).c_str(), s->screens()[i]);
  geometry("final", s->result().final);
  std::printf("start cursor at column %d, row %d, shape %02Xh-%02Xh\n", s->start().cursorColumn,
              s->start().cursorRow, s->start().cursorStart, s->start().cursorEnd);
  if (attrs) {
    std::printf("start screen:\n%s", s->start().Dump().c_str());
    for (int i = 0, odd = 0; i < 80 * 25 && odd < 20; ++i)
      if (s->start().attrs[i] != 0x07 && ++odd)
        std::printf("start cell column %d, row %d: attribute %02Xh\n", i % 80 + 1, i / 80 + 1, s->start().attrs[i]);
  }
  const vt::Snapshot& f = s->final();
  std::printf("final:\n%s", f.Dump().c_str());
  // The cells whose attribute differs from the first cell's, to see a
  // mouse cursor or colours left behind.
  for (int i = 0, odd = 0; i < 80 * 25 && odd < 20; ++i)
    if (f.attrs[i] != f.attrs[0] && ++odd)
      std::printf("final cell column %d, row %d: attribute %02Xh (first cell %02Xh)\n", i % 80 + 1, i / 80 + 1,
                  f.attrs[i], f.attrs[0]);
  std::printf("cursor at column %d, row %d, shape %02Xh-%02Xh, video mode %02Xh (at the start %02Xh)\n",
              f.cursorColumn, f.cursorRow, f.cursorStart, f.cursorEnd, s->result().final.mode,
              s->result().start.mode);
  std::printf("exit code %d, stack used %d of %d bytes\n", code, s->StackUsed(), s->StackSize());
  for (int v : s->ChangedVectors()) std::printf("vector %02Xh not restored\n", v);
  for (const std::string& p : prints) std::printf("file %s:\n%s\n", p.c_str(), s->File(p).c_str());
  return 0;
}
