// Start-up, the shared state and the exit report.
#include "frame/capture.h"
#include "frame/exit.h"
#include "frame/menu.h"
#include "frame/program.h"
#include "frame/report.h"
#include "frame/state.h"
#include "pages/status_panels.h"
#include "probes/keyboard.h"
#include "probes/machine.h"
#include "screen/page_frame.h"
#include "screen/screen.h"
#include "screen/format.h"
#include "screen/text_basics.h"

bool TestMode = false;
bool ExtendedMode = false;
uint8_t DisplayBase = 'd';
uint8_t PCode = ' ';  // before the first page, a failure reports a blank
bool IsAtClass = false;
uint16_t DosVersion = 0;
uint8_t BitCursor = 1;
uint16_t ListFirst = 0;
uint16_t ListLength = 0;
uint8_t HighAttribute = 0x0F;
uint8_t LowAttribute = 0x07;
CursorShape SavedCursorShape = {6, 7};

uint8_t ExitCode = 0;
void (*ExitProc)() = 0;
FarAddress ErrorAddress = {0, 0};
bool FailureHappened = false;
const char* FailureCause = 0;

namespace {

void (*previousExitProc)() = 0;
Text commandTail;
bool terminating = false;

const char* const kReport[] = {
    "",
    "  * * * * *   A C H T U N G   * * * * *",
    "",
    "  VELKOR wurde wegen eines Programmfehlers abgebrochen !!!",
    "",
    "  Ich möchte Sie bitten, den folgenden PCode und die Nummer",
    "  des Runtime-Errors zu notieren und mir mitzuteilen. Danke",
    "",
    "",
    0,  // the PCode line
    "",
    "",
};

bool IsSeparator(uint8_t c) { return c <= 0x20; }

// A report line on a screen too narrow for it (40 columns): broken at the
// last blank that fits, each further piece indented as the line is, so no
// word is split at the edge. The last column stays free, where the cursor
// would wrap by itself.
void WriteReportLine(const Text& line) {
  const unsigned indent = 2, room = ScreenWidth() - 1u;
  const uint8_t* p = line.ch;
  unsigned n = line.len, lead = 0;
  for (;;) {
    if (lead) WriteText("  ");
    unsigned fits = room - lead;
    if (n <= fits) {
      WriteText(p, n);
      EndLine();
      return;
    }
    unsigned cut = fits;
    while (cut > 0 && p[cut] != ' ') --cut;
    if (cut == 0) cut = fits;  // one word wider than the screen
    WriteText(p, cut);
    EndLine();
    while (cut < n && p[cut] == ' ') ++cut;
    p += cut;
    n -= cut;
    lead = indent;
  }
}

// DOS checks for a break on its calls (on every one while BREAK is on): a
// Ctrl-C or Ctrl-Break's 0000h still at the head of the BIOS buffer would
// be its break, with "^C" under the report and the caller's 23h. They go
// before the last calls.
void DropBreakKeys() {
  for (;;) {
    uint16_t head = KeyBufferHead();
    uint16_t key = PeekWord(0x0040, head);
    if (head == KeyBufferTail() || (key != 0 && static_cast<uint8_t>(key) != 0x03)) return;
    CallWithAx(0x16, 0x0000);
  }
}

}  // namespace

bool IsAtClassProbe() { return PeekByte(0xF000, 0xFFFE) == 0xFC; }

uint16_t DosVersionProbe() {
  Registers r = CallWithAx(0x21, 0x3000);
  return static_cast<uint16_t>(r.AL() * 100u + r.AH());
}

void InitState() {
  previousExitProc = ExitProc;
  ExitProc = ExitHandler;
  SavedCursorShape = SaveCursorShape();
  DirectWrites = true;
  SnowCheck = true;
  UseStartAttribute();
  IsAtClass = IsAtClassProbe();
  TestMode = false;
  ReportMode = false;
  ExtendedMode = false;
  CaptureMode = false;
  DisplayBase = 'd';
  PCode = ' ';
  BitCursor = 1;
  ListFirst = ListLength = 0;
  UseHighIntensity();
  HighAttribute = TextAttribute;
  LowAttribute = static_cast<uint8_t>(HighAttribute - 8);
  DosVersion = DosVersionProbe();
}

void ReadCommandLine() {
  unsigned i = 0;
  while (i < commandTail.len) {
    while (i < commandTail.len && IsSeparator(commandTail.ch[i])) ++i;
    Text param;
    while (i < commandTail.len && !IsSeparator(commandTail.ch[i])) param.Append(commandTail.ch[i++]);
    if (param.Empty()) break;
    Text up = UpcaseText(param);
    if (!TestMode && (up == "/D" || up == "-D")) TestMode = true;
    if (up == "/R" || up == "-R") ReportMode = true;
    if (up == "/X" || up == "-X") ExtendedMode = true;
    if (up == "/S" || up == "-S") CaptureMode = true;
  }
}

void ExitHandler() {
  // The report leaves the screen as DOS left it.
  if (ReportMode) {
    ExitProc = previousExitProc;
    return;
  }
  // The user's own screen first, then the whole of it cleared: 43 or 50
  // rows too, 40 columns with the report's lines broken between words.
  GiveBackScreen();
  UseStartAttribute();
  SetWindow(1, 1, ScreenWidth(), ScreenHeight());
  ClearWindow();
  SetCursorShape(SavedCursorShape.start, SavedCursorShape.end);
  if (ExitCode != 0) {
    for (const char* line : kReport) {
      Text t(line ? line : "  Interner PCode: ");
      if (!line) t.Append(PCode);
      WriteReportLine(t);
    }
  }
  ExitProc = previousExitProc;
}

void CheckBreak() {
  if (BreakRequested()) BreakTermination();
}

void Terminate(uint8_t code) {
  if (terminating) PlatformExit(code);  // a failure inside the exit chain
  terminating = true;
  ExitCode = code;
  while (ExitProc) {
    void (*proc)() = ExitProc;
    ExitProc = 0;
    proc();
  }
  DropBreakKeys();
  if (FailureHappened) {
    Text line("  Runtime-Error ");
    line.Append(DecimalText(code));
    if (FailureCause) {
      line.Append(" durch ");
      line.Append(FailureCause);
    } else {
      line.Append(" bei ");
      line.Append(HexWord(ErrorAddress.segment));
      line.Append(':');
      line.Append(HexWord(ErrorAddress.offset));
    }
    if (ReportMode) {
      line.Append(", Interner PCode: ");
      line.Append(PCode);
      WriteHandleLine(2, line);
    } else {
      WriteText(line);
      EndLine();
      SyncHardwareCursor();
    }
  }
  terminating = false;
  PlatformExit(code);
}

void RunTimeFailure(uint8_t number, FarAddress where) {
  FailureHappened = true;
  ErrorAddress = where;
  Terminate(number);
}

void BreakTermination() { Terminate(255); }

void VelkorMain(const uint8_t* tail, uint8_t length) {
  commandTail.Clear();
  commandTail.Append(tail, length);
  ExitCode = 0;
  ExitProc = 0;
  FailureHappened = false;
  FailureCause = 0;
  terminating = false;
  InitScreen();
  InitUpcase();
  InitState();
  ReadCommandLine();
  InitBitLabels();
  if (CaptureMode) RunCapture();
  if (ReportMode) RunReport();
  EnterTextScreen();
  DrawTitleBar();
  MainMenu();
  Terminate(0);
}
