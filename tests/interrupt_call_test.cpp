// Page P, the direct interrupt call, as the user sees it: the register
// panel, the marker, typing registers in the four bases with the messages for
// values too large, the interrupt number, and F10.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/state.h"
#include "tests/driver/session.h"

namespace {

using sim::key::kDown;
using sim::key::kEnd;
using sim::key::kEnter;
using sim::key::kEscape;
using sim::key::kF10;
using sim::key::kHome;
using sim::key::kPageDown;
using sim::key::kPageUp;
using sim::key::kUp;

const int kHeaderRow = 7;
const uint8_t kLow = 0x07, kHigh = 0x0F;
const char* const kLabels[] = {"AL:", "AH:", "BL:", "BH:", "CL:", "CH:", "DL:",
                               "DH:", "BP:", "SI:", "DI:", "DS:", "ES:", "Flags:"};
// Screen rows of the 14 entries, in panel order.
const int kRows[] = {8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23};
enum Entry { AL, AH, BL, BH, CL, CH, DL, DH, BP, SI, DI, DS, ES, FL };

std::string Input(const vt::Snapshot& s, Entry e) { return s.Text(15, kRows[e], 17); }
std::string Output(const vt::Snapshot& s, Entry e) { return s.Text(40, kRows[e], 17); }
std::string Padded(const std::string& v) { return v + std::string(17 - v.size(), ' '); }
std::string Number(const vt::Snapshot& s) { return s.Text(71, kHeaderRow, 4); }

// The screen rows that show the marker, whatever is there between them.
std::vector<int> MarkerRows(const vt::Snapshot& s) {
  std::vector<int> rows;
  for (int r = 8; r <= 23; ++r)
    if (s.Text(11, r, 3) == "<=>") rows.push_back(r);
  return rows;
}

vt::Session& OpenCall(vt::Session& s) { return s.Keys("p").Idle(); }

// A message on the bottom row, centred as the page frame centres it.
std::string Centred(const std::string& text, int length) {
  return std::string(40 - length / 2 - 1, ' ') + text;
}

const char kKeyHelp[] =
    "  <B>inär  <O>ktal  <D>ezimal  <H>ex  <R>eset  <I>nterrupt  <F10> Go  <Escape>";

TEST(InterruptCall, OpeningPanelInDecimal) {
  vt::Session s;
  OpenCall(s).Snap();
  s.Run();
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(p.Text(5, kHeaderRow, 66),
            "Register: Eingabe:                 Ausgabe:            Interrupt: ")
      << p.Dump();
  EXPECT_EQ(p.AttrOf(5, kHeaderRow, 65), kLow);
  EXPECT_EQ(p.Text(71, kHeaderRow, 2), "0 ");
  EXPECT_EQ(p.Attr(71, kHeaderRow), kHigh);
  for (int e = AL; e <= FL; ++e) {
    std::string label = kLabels[e];
    EXPECT_EQ(p.Text(5, kRows[e], static_cast<int>(label.size())), label);
    EXPECT_EQ(p.AttrOf(5, kRows[e], static_cast<int>(label.size())), kHigh);
    EXPECT_EQ(Input(p, Entry(e)), Padded("000000d")) << label;
    EXPECT_EQ(Output(p, Entry(e)), Padded("000000d")) << label;
    EXPECT_EQ(p.AttrOf(15, kRows[e], 17), kHigh);
    EXPECT_EQ(p.AttrOf(40, kRows[e], 17), kHigh);
  }
  EXPECT_EQ(p.Trimmed(16), "  ║                                                                          ║");
  EXPECT_EQ(p.Trimmed(22), "  ║                                                                          ║");
  EXPECT_EQ(MarkerRows(p), std::vector<int>{8});
  EXPECT_EQ(p.AttrOf(11, 8, 3), kLow);
  EXPECT_TRUE(p.CursorHidden());
  EXPECT_EQ(p.Trimmed(25), kKeyHelp);
  EXPECT_EQ(p.Trimmed(5), "  ║            D I R E K T E R   I N T E R R U P T - A U F R U F             ║");
}

struct MarkerCase {
  const char* name;
  std::vector<uint16_t> keys;
  int row;  // screen row of the marker afterwards
};

TEST(InterruptCall, MarkerSkipsTheGapsAndWraps) {
  std::vector<uint16_t> toDH(7, kDown), toES(12, kDown);
  auto plus = [](std::vector<uint16_t> v, std::vector<uint16_t> more) {
    v.insert(v.end(), more.begin(), more.end());
    return v;
  };
  const MarkerCase cases[] = {
      {"up on AL selects Flags", {kUp}, kRows[FL]},
      {"down on Flags selects AL", {kUp, kDown}, kRows[AL]},
      {"down from DH selects BP", plus(toDH, {kDown}), kRows[BP]},
      {"up from BP selects DH", plus(toDH, {kDown, kUp}), kRows[DH]},
      {"down from ES selects Flags", plus(toES, {kDown}), kRows[FL]},
      {"up from Flags selects ES", {kUp, kUp}, kRows[ES]},
      {"seven downs reach DH", toDH, kRows[DH]},
      {"End selects Flags", {kDown, kEnd}, kRows[FL]},
      {"PgDn selects Flags", {kPageDown}, kRows[FL]},
      {"Home selects AL", {kUp, kHome}, kRows[AL]},
      {"PgUp selects AL", {kUp, kUp, kPageUp}, kRows[AL]},
      {"other keys do nothing", {'x', kDown, 'q'}, kRows[AH]},
  };
  for (const MarkerCase& c : cases) {
    vt::Session s;
    OpenCall(s);
    for (uint16_t k : c.keys) s.Key(k > 0xFF ? k : sim::KeyForChar(static_cast<uint8_t>(k)));
    s.Idle().Snap();
    s.Run();
    EXPECT_EQ(MarkerRows(s.snap(0)), std::vector<int>{c.row}) << c.name << "\n" << s.snap(0).Dump();
  }
}

TEST(InterruptCall, EscapeDismissingAMessageLeavesThePage) {
  vt::Session s;
  OpenCall(s).Keys("h\r1FF\r").Idle().Key(kEscape).Idle().Snap();
  s.Run();
  EXPECT_EQ(s.snap(0).Text(42, 16, 35), "< P > - Interrupts: Direkter Aufruf") << s.snap(0).Dump();
}

// Selects an entry from AL on and types a value into it (in DisplayBase).
vt::Session& SetEntry(vt::Session& s, Entry e, const std::string& digits) {
  s.Key(kHome);
  for (int i = 0; i < e; ++i) s.Key(kDown);
  s.Idle().Key(kEnter).Idle();
  // The BIOS buffer holds 15 keys.
  for (size_t i = 0; i < digits.size(); i += 8) s.Keys(digits.substr(i, 8)).Idle();
  s.Key(kEnter).Idle();
  return s;
}

vt::Session& SetNumber(vt::Session& s, const std::string& hex) {
  return s.Keys("i").Keys(hex).Key(kEnter).Idle();
}

// 0 as the panel shows it in a base.
std::string Zero(char base, Entry e) {
  bool byte = e <= DH;
  switch (base) {
    case 'b': return std::string(byte ? 8 : 16, '0') + "b";
    case 'o': return std::string(byte ? 3 : 6, '0') + "o";
    case 'h': return std::string(byte ? 2 : 4, '0') + "h";
    default: return "000000d";
  }
}

struct ValueCase {
  const char* base;
  Entry entry;
  const char* typed;
  const char* shown;
  const char* otherBase;
  const char* shownInOther;
};

TEST(InterruptCall, ValuesTypedInEachBaseAndShownInAnother) {
  const ValueCase cases[] = {
      {"d", BL, "255", "000255d", "h", "FFh"},
      {"d", FL, "65535", "065535d", "h", "FFFFh"},
      {"b", SI, "1111111111111111", "1111111111111111b", "d", "065535d"},
      {"b", CH, "11111111", "11111111b", "o", "377o"},
      {"o", AH, "377", "377o", "h", "FFh"},
      {"o", DI, "177777", "177777o", "d", "065535d"},
      {"h", DS, "b800", "B800h", "d", "047104d"},
      {"h", DL, "7f", "7Fh", "b", "01111111b"},
  };
  for (const ValueCase& c : cases) {
    vt::Session s;
    OpenCall(s).Keys(c.base);
    SetEntry(s, c.entry, c.typed).Snap().Keys(c.otherBase).Idle().Snap();
    s.Run();
    const vt::Snapshot& typed = s.snap(0);
    EXPECT_EQ(Input(typed, c.entry), Padded(c.shown)) << c.typed << "\n" << typed.Dump();
    EXPECT_EQ(Output(typed, c.entry), Padded(Zero(c.base[0], c.entry))) << c.typed;
    EXPECT_EQ(typed.Trimmed(25), kKeyHelp) << c.typed;
    EXPECT_EQ(Input(s.snap(1), c.entry), Padded(c.shownInOther)) << c.typed;
  }
}

struct TooLargeCase {
  const char* base;
  Entry entry;
  const char* typed;
  const char* message;
};

// A value too large for its register is refused with its message, which
// stands until a key; the register and its text are 0 again, and the key
// that dismissed the message is the page's next command.
TEST(InterruptCall, ValueTooLargeShowsItsMessageAndTheKeyIsHandledNext) {
  const char* const byte = "Hier ist max. 255 dezimal, bzw. FF hex erlaubt.";
  const char* const word = "Hier ist max. 65535 dezimal, bzw. FFFF hex erlaubt.";
  const TooLargeCase cases[] = {
      {"h", AL, "1FF", byte},
      {"o", SI, "777777", word},
      {"d", BP, "99999", word},
      {"d", DH, "99999", byte},  // a byte register gets message 21 only, never 22
  };
  for (const TooLargeCase& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " in " + kLabels[c.entry] + " in base " + c.base);
    // Enter dismisses it and opens the (empty) field again; Escape there
    // keeps the page.
    vt::Session s;
    OpenCall(s).Keys(c.base).Key(kHome);
    for (int i = 0; i < c.entry; ++i) s.Key(kDown);
    s.Idle().Key(kEnter).Idle().Snap();          // 0: the empty field
    s.Keys(c.typed).Key(kEnter).Idle().Snap();   // 1: the message
    s.Key(kEnter).Idle().Snap();                 // 2: Enter opened the field again
    s.Key(kEscape).Idle().Snap();                // 3: Escape in the field keeps the page
    s.Run();
    const int row = kRows[c.entry];
    const std::string zero = Padded(Zero(c.base[0], c.entry));

    const vt::Snapshot& field = s.snap(0);
    EXPECT_EQ(Input(field, c.entry), Padded("")) << field.Dump();
    EXPECT_FALSE(field.CursorHidden());
    EXPECT_EQ(field.cursorRow, row);
    EXPECT_EQ(field.cursorColumn, 15);
    EXPECT_EQ(Output(field, c.entry), zero);

    const vt::Snapshot& shown = s.snap(1);
    const std::string message = c.message;
    EXPECT_EQ(shown.Trimmed(25), Centred(message, static_cast<int>(message.size()))) << shown.Dump();
    const std::string typed = c.typed;
    EXPECT_EQ(shown.Text(15, row, static_cast<int>(typed.size()) + 1), typed + " ");
    EXPECT_TRUE(shown.CursorHidden());  // the edit is over while the message waits

    const vt::Snapshot& again = s.snap(2);
    EXPECT_EQ(again.Trimmed(25), kKeyHelp) << again.Dump();
    EXPECT_EQ(Input(again, c.entry), Padded(""));  // the register is 0: the field starts empty
    EXPECT_FALSE(again.CursorHidden());

    const vt::Snapshot& back = s.snap(3);
    EXPECT_EQ(Input(back, c.entry), zero) << back.Dump();
    EXPECT_TRUE(back.CursorHidden());
    EXPECT_EQ(MarkerRows(back), std::vector<int>{row});
    EXPECT_EQ(back.Trimmed(25), kKeyHelp);

    // Cursor down dismisses it and moves the marker; the refused text is
    // gone, so the registers checked after an edit of the next one refuse
    // nothing.
    vt::Session d;
    OpenCall(d).Keys(c.base).Key(kHome);
    for (int i = 0; i < c.entry; ++i) d.Key(kDown);
    d.Idle().Key(kEnter).Keys(c.typed).Key(kEnter).Idle().Key(kDown).Idle().Snap();
    d.Key(kEnter).Keys("1").Key(kEnter).Idle().Snap();
    d.Run();
    const Entry below = Entry(c.entry + 1);
    const vt::Snapshot& moved = d.snap(0);
    EXPECT_EQ(moved.Trimmed(25), kKeyHelp) << moved.Dump();
    EXPECT_EQ(MarkerRows(moved), std::vector<int>{kRows[below]});
    EXPECT_EQ(Input(moved, c.entry), zero);
    const vt::Snapshot& next = d.snap(1);
    EXPECT_EQ(next.Trimmed(25), kKeyHelp) << next.Dump();
    EXPECT_NE(Input(next, below), Padded(Zero(c.base[0], below)));
    EXPECT_EQ(Input(next, c.entry), zero);
  }
}

TEST(InterruptCall, EditStartsFromTheValueAndEscapeKeepsPageAndValue) {
  vt::Session s;
  OpenCall(s);
  SetEntry(s, BL, "255").Keys("h").Key(kEnter).Idle().Snap();
  s.Keys("1").Key(kEscape).Idle().Snap();
  s.Run();
  const vt::Snapshot& field = s.snap(0);
  EXPECT_EQ(field.Text(15, kRows[BL], 17), Padded("FF")) << field.Dump();
  EXPECT_FALSE(field.CursorHidden());
  const vt::Snapshot& after = s.snap(1);
  EXPECT_EQ(Input(after, BL), Padded("FFh")) << after.Dump();
  EXPECT_EQ(MarkerRows(after), std::vector<int>{kRows[BL]});
  EXPECT_TRUE(after.CursorHidden());
}

TEST(InterruptCall, InterruptNumberField) {
  vt::Session s;
  OpenCall(s).Keys("i").Idle().Snap();
  s.Keys("0021").Key(kEnter).Idle().Snap();
  SetNumber(s, "\x1a").Snap();
  SetNumber(s, "ffff").Snap();
  // A shorter number after the longest: no "h" of the old one stays.
  s.Keys("i").Key(0x2C1A).Keys("21").Idle().Snap().Key(kEnter).Idle().Snap();
  s.Run();
  const vt::Snapshot& field = s.snap(0);
  EXPECT_EQ(field.Text(71, kHeaderRow, 4), "0   ") << field.Dump();
  EXPECT_FALSE(field.CursorHidden());
  EXPECT_EQ(field.cursorColumn, 71);
  EXPECT_EQ(field.cursorRow, kHeaderRow);
  EXPECT_EQ(Number(s.snap(1)), "21h ");
  EXPECT_EQ(s.snap(1).AttrOf(71, kHeaderRow, 3), kHigh);
  EXPECT_TRUE(s.snap(1).CursorHidden());
  EXPECT_EQ(Number(s.snap(2)), "0h  ");
  EXPECT_EQ(Number(s.snap(3)), "FFFF");
  EXPECT_EQ(s.snap(3).Text(75, kHeaderRow, 1), "h");
  EXPECT_EQ(s.snap(4).Text(71, kHeaderRow, 5), "21   ") << s.snap(4).Dump();
  EXPECT_EQ(s.snap(5).Text(71, kHeaderRow, 5), "21h  ") << s.snap(5).Dump();
}

TEST(InterruptCall, EscapeInsideTheInterruptNumberFieldLeavesThePage) {
  vt::Session s;
  OpenCall(s).Keys("i21").Key(kEscape).Idle().Snap();
  s.Run();
  EXPECT_EQ(s.snap(0).Text(42, 16, 35), "< P > - Interrupts: Direkter Aufruf") << s.snap(0).Dump();
  EXPECT_TRUE(s.snap(0).CursorHidden());
}

TEST(InterruptCall, F10RunsDosDateAndShowsTheRegistersThatCameBack) {
  vt::Session s;  // Monday 5 December 1994
  OpenCall(s);
  SetNumber(s, "21");
  SetEntry(s, AH, "42").Key(kF10).Idle().Snap();
  s.Run();
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(Output(p, AL), Padded("000001d")) << p.Dump();  // Monday
  EXPECT_EQ(Output(p, AH), Padded("000042d"));
  EXPECT_EQ(Output(p, CL), Padded("000202d"));  // 1994 = 07CAh
  EXPECT_EQ(Output(p, CH), Padded("000007d"));
  EXPECT_EQ(Output(p, DL), Padded("000005d"));
  EXPECT_EQ(Output(p, DH), Padded("000012d"));
  for (Entry e : {AL, BL, BH, CL, CH, DL, DH, BP, SI, DI, DS, ES, FL})
    EXPECT_EQ(Input(p, e), Padded("000000d")) << kLabels[e];
  EXPECT_EQ(Input(p, AH), Padded("000042d"));
  EXPECT_EQ(p.Trimmed(25), kKeyHelp);
  EXPECT_EQ(Number(p), "21h ");
}

TEST(InterruptCall, ResetClearsBothColumnsAndKeepsTheNumber) {
  vt::Session s;
  OpenCall(s).Keys("h");
  SetNumber(s, "21");
  SetEntry(s, AH, "30").Key(kF10).Idle().Snap().Keys("r").Idle().Snap();
  s.Run();
  EXPECT_EQ(Output(s.snap(0), AL), Padded("06h")) << s.snap(0).Dump();  // DOS 6.22
  EXPECT_EQ(Output(s.snap(0), AH), Padded("16h"));
  const vt::Snapshot& r = s.snap(1);
  for (int e = AL; e <= FL; ++e) {
    std::string zero = e <= DH ? "00h" : "0000h";
    EXPECT_EQ(Input(r, Entry(e)), Padded(zero)) << kLabels[e];
    EXPECT_EQ(Output(r, Entry(e)), Padded(zero)) << kLabels[e];
  }
  EXPECT_EQ(Number(r), "21h ");
}

TEST(InterruptCall, Message125StandsWhileTheInterruptRuns) {
  vt::Session s;
  OpenCall(s).Keys("h");
  SetNumber(s, "16");  // AH = 00h: waits for a key
  s.Key(kF10).Idle().Snap().Keys("x").Idle().Snap();
  s.Run();
  EXPECT_EQ(s.snap(0).Trimmed(25), Centred("Interrupt-Ausführung läuft ...", 30)) << s.snap(0).Dump();
  const vt::Snapshot& after = s.snap(1);
  EXPECT_EQ(Output(after, AL), Padded("78h"));
  EXPECT_EQ(Output(after, AH), Padded("2Dh"));
  EXPECT_EQ(after.Trimmed(25), kKeyHelp);
}

struct RefusedCase {
  const char* number;
  uint8_t ah;
  const char* why;
};

TEST(InterruptCall, CallsThatCannotBeMadeShowMessage20AndCallNothing) {
  const RefusedCase cases[] = {
      {"100", 0x00, "above FFh"},
      {"F1", 0x00, "a vector of 0000h:0000h"},
      {"19", 0x00, "restarts the machine"},
      {"20", 0x00, "ends the program"},
      {"27", 0x00, "ends the program resident"},
      {"22", 0x00, "the terminate address"},
      {"23", 0x00, "the break handler"},
      {"1B", 0x00, "the Ctrl-Break handler"},
      {"0", 0x00, "the division failure handler"},
      {"21", 0x00, "DOS terminate"},
      {"21", 0x31, "DOS keep resident"},
      {"21", 0x4C, "DOS end with return code"},
  };
  for (const RefusedCase& c : cases) {
    vt::Session s;
    int calls = 0;
    auto count = [&calls](Registers& r) {
      ++calls;
      r.ax = 0xFFFF;
    };
    for (uint8_t n : {0x00, 0x19, 0x1B, 0x20, 0x22, 0x23, 0x27}) s.pc().HookInterrupt(n, count);
    for (uint8_t ah : {0x00, 0x31, 0x4C}) s.pc().SetDosFunction(ah, count);
    s.pc().SetVector(0xF1, {0, 0});
    OpenCall(s).Keys("h");
    SetNumber(s, c.number);
    SetEntry(s, AH, std::string(1, "0123456789ABCDEF"[c.ah >> 4]) + "0123456789ABCDEF"[c.ah & 15]);
    s.Key(kF10).Idle().Snap().Key(kDown).Idle().Snap();
    s.Run();
    const vt::Snapshot& shown = s.snap(0);
    EXPECT_EQ(shown.Trimmed(25), Centred("Keine gültige Interrupt-Nummer", 30)) << c.why << "\n"
                                                                              << shown.Dump();
    EXPECT_EQ(calls, 0) << c.why;
    EXPECT_EQ(Output(shown, AH), Padded("00h")) << c.why;
    const vt::Snapshot& after = s.snap(1);
    EXPECT_EQ(after.Trimmed(25), kKeyHelp) << c.why;
    EXPECT_EQ(MarkerRows(after), std::vector<int>{kRows[BL]}) << c.why;  // Down was handled
  }
}

TEST(InterruptCall, OtherDosFunctionsAreCalled) {
  vt::Session s;
  OpenCall(s).Keys("h");
  SetNumber(s, "21");
  SetEntry(s, AH, "30").Key(kF10).Idle().Snap();
  s.Run();
  EXPECT_EQ(Output(s.snap(0), AL), Padded("06h")) << s.snap(0).Dump();
  EXPECT_EQ(s.snap(0).Trimmed(25), kKeyHelp);
}

// Calls a user may make on purpose or by mistake: the simulated PC must
// keep every access inside its memory and the program must go on.
TEST(InterruptCall, HostileCallsLeaveTheProgramRunning) {
  vt::Session s;
  s.pc().SetVector(0xF1, {0x1234, 0x5678});  // points where nothing is served
  OpenCall(s).Keys("h");
  // Country record for DS:DX = FFFFh:FFFEh: 34 bytes across the 1 MB border.
  SetNumber(s, "21");
  SetEntry(s, AH, "38");
  SetEntry(s, DL, "FE");
  SetEntry(s, DH, "FF");
  SetEntry(s, DS, "FFFF").Key(kF10).Idle().Snap();
  // Writing a character 65535 times from the cursor on.
  s.Keys("r");
  SetNumber(s, "10");
  SetEntry(s, AH, "09");
  SetEntry(s, AL, "23");
  SetEntry(s, BL, "4E");
  SetEntry(s, CL, "FF");
  SetEntry(s, CH, "FF").Key(kF10).Idle().Snap();
  // A vector that points where nothing answers: the registers come back as they went.
  s.Keys("r");
  SetNumber(s, "F1");
  SetEntry(s, AL, "07");
  SetEntry(s, SI, "1234").Key(kF10).Idle().Snap();
  s.Key(kEscape).Idle().Snap().Key(kEscape);
  EXPECT_EQ(s.Run(), 0);

  const vt::Snapshot& country = s.snap(0);
  EXPECT_EQ(Output(country, AL), Padded("31h")) << country.Dump();  // country 49
  EXPECT_EQ(Output(country, FL), Padded("0202h"));  // carry clear; bit 1 and IF set, as the call was made
  EXPECT_EQ(*s.pc().Raw(0x0FFEE), 1);        // the date format, wrapped to the bottom
  EXPECT_EQ(*s.pc().Raw(0x0FFEE + 0x16), ';');  // the list separator

  const vt::Snapshot& cells = s.snap(1);
  EXPECT_EQ(cells.Text(1, 24, 3), "  ╚") << cells.Dump();  // the page is drawn whole again
  EXPECT_EQ(cells.Attr(1, 24), 0x0F);
  EXPECT_EQ(*s.pc().Raw(0xB8000 + 4000), 0);  // nothing beyond the 25 rows

  const vt::Snapshot& nowhere = s.snap(2);
  EXPECT_EQ(Output(nowhere, AL), Padded("07h")) << nowhere.Dump();
  EXPECT_EQ(Output(nowhere, SI), Padded("1234h"));
  EXPECT_EQ(Output(nowhere, AH), Padded("00h"));
  EXPECT_EQ(s.snap(3).Text(42, 16, 35), "< P > - Interrupts: Direkter Aufruf");
}

}  // namespace
