// Page Q: the mouse driver's answers, the buttons live, and the resets on
// opening and leaving.
#include <gtest/gtest.h>

#include "platform/simulated/pc.h"
#include "tests/driver/result_table.h"
#include "tests/driver/session.h"

namespace {

using sim::key::kEscape;
using vt::LabelAt;
using vt::ResultAt;
using vt::SourceAt;

const char* const kLabels[16] = {
    "", "Anzahl der Maustasten:", "Maus-Typ:", "Verwendeter IRQ:", "Version des Maustreibers:", "",
    "Linke Maustaste:", "Mittlere Maustaste:", "Rechte Maustaste:", "", "Internat. Sprachcode:",
    "Aktive Bildschirmseite:", "Horizontale Mickeys:", "Vertikale Mickeys:", "DoubleSpeed Grenze:",
    "Puffergröße Mausstatus:"};

sim::Profile ThreeButtonSerial() {
  sim::Profile p = sim::DefaultProfile();
  p.mouse.buttons = 3;
  p.mouse.type = 2;
  p.mouse.irq = 4;
  p.mouse.versionMajor = 7;
  p.mouse.versionMinor = 5;
  p.mouse.language = 3;
  p.mouse.horizontalMickeys = 40;
  p.mouse.verticalMickeys = 60;
  p.mouse.doubleSpeed = -1;
  p.mouse.stateBufferSize = 418;
  return p;
}

TEST(MousePage, ThreeButtonDriverShowsEveryRow) {
  vt::Session s(ThreeButtonSerial());
  s.Keys("q").Idle().Snap();
  s.Run();
  const vt::Snapshot& q = s.snap(0);
  EXPECT_EQ(q.Text(37, 5, 7), "M A U S") << q.Dump();
  EXPECT_EQ(vt::TrimRight(q.Text(5, 7, 73)),
            "Erklärung / Bedeutung:        Ergebnis:                Quelle:");
  EXPECT_EQ(q.Trimmed(25), "                                   <Escape>");
  const char* const results[16] = {"", "3-Tasten Maus", "serielle Maus", "4", "7.05", "",
                                   "nicht gedrückt", "nicht gedrückt", "nicht gedrückt", "", "3",
                                   "0", "40", "60", "-1", "418 Byte"};
  for (int row = 1; row <= 15; ++row) {
    EXPECT_EQ(LabelAt(q, row), kLabels[row]) << row;
    EXPECT_EQ(ResultAt(q, row), results[row]) << row;
    EXPECT_EQ(SourceAt(q, row), *kLabels[row] ? "Interrupt 33h" : "") << row;
  }
  EXPECT_EQ(q.AttrOf(35, 9, 13), 0x0F);
}

TEST(MousePage, VersionTypeAndInterruptLineTexts) {
  struct Case {
    uint8_t major, minor, type, irq;
    const char *version, *typeText, *irqText;
  } cases[] = {
      {8, 0, 4, 0, "8.00", "PS/2-Maus", "PS/2-Modus"},  // BL = 0 gives the minor part 00
      {6, 26, 1, 5, "6.26", "Bus-Maus", "5"},
      {7, 9, 3, 2, "7.09", "InPort-Maus", "2"},
      {10, 10, 5, 7, "10.10", "HP-Maus", "7"},
      {8, 20, 6, 3, "8.20", "unbekannt", "3"},
      {8, 20, 0, 3, "8.20", "unbekannt", "3"},
  };
  for (const Case& c : cases) {
    sim::Profile p = sim::DefaultProfile();
    p.mouse.versionMajor = c.major;
    p.mouse.versionMinor = c.minor;
    p.mouse.type = c.type;
    p.mouse.irq = c.irq;
    vt::Session s(p);
    s.Keys("q").Idle().Snap();
    s.Run();
    EXPECT_EQ(ResultAt(s.snap(0), 4), c.version);
    EXPECT_EQ(ResultAt(s.snap(0), 2), c.typeText);
    EXPECT_EQ(ResultAt(s.snap(0), 3), c.irqText);
    EXPECT_EQ(ResultAt(s.snap(0), 1), "2-Tasten Maus");
  }
}

TEST(MousePage, ButtonRowsFollowTheButtonsLive) {
  using namespace sim::mouse;
  vt::Session s(ThreeButtonSerial());
  s.Keys("q").Idle().Snap()
      .Do([](sim::Pc& pc) { pc.mouse.held = kLeft | kRight; }).Idle().Snap()
      .Do([](sim::Pc& pc) { pc.mouse.held = kMiddle; }).Idle().Snap();
  s.Run();
  const std::string up = "nicht gedrückt      ", down = "gedrückt      ";
  // Left and right held together; the shorter text covers the longer one.
  EXPECT_EQ(vt::ResultCells(s.snap(1), 6, 20), down + "      ") << s.snap(1).Dump();
  EXPECT_EQ(vt::ResultCells(s.snap(1), 7, 20), up);
  EXPECT_EQ(vt::ResultCells(s.snap(1), 8, 20), down + "      ");
  EXPECT_EQ(ResultAt(s.snap(2), 6), "nicht gedrückt");
  EXPECT_EQ(ResultAt(s.snap(2), 7), "gedrückt");
  EXPECT_EQ(ResultAt(s.snap(2), 8), "nicht gedrückt");
}

TEST(MousePage, TwoButtonDriverNeverReportsTheMiddleButton) {
  vt::Session s;  // the default machine has a two-button PS/2 mouse
  s.Keys("q").Do([](sim::Pc& pc) { pc.mouse.held = sim::mouse::kMiddle | sim::mouse::kLeft; }).Idle().Snap();
  s.Run();
  EXPECT_EQ(ResultAt(s.snap(0), 6), "gedrückt");
  EXPECT_EQ(ResultAt(s.snap(0), 7), "nicht gedrückt");
}

TEST(MousePage, OneResetOnOpeningAndOneOnLeavingNoneOnTheCycles) {
  vt::Session s;
  uint64_t afterOpening = 0, afterCycles = 0, afterLeaving = 0;
  s.Keys("q").Idle().Do([&](sim::Pc& pc) { afterOpening = pc.mouse.resets; })
      .Idle(10).Do([&](sim::Pc& pc) { afterCycles = pc.mouse.resets; })
      .Key(kEscape).Idle().Do([&](sim::Pc& pc) { afterLeaving = pc.mouse.resets; });
  s.Run();
  EXPECT_EQ(afterOpening, 1u);
  EXPECT_EQ(afterCycles, 1u);
  EXPECT_EQ(afterLeaving, 2u);
}

void ExpectLabelsWithoutResults(const vt::Snapshot& q) {
  for (int row = 1; row <= 15; ++row) {
    EXPECT_EQ(LabelAt(q, row), kLabels[row]) << row << q.Dump();
    EXPECT_EQ(ResultAt(q, row), "") << row;
    EXPECT_EQ(SourceAt(q, row), *kLabels[row] ? "Interrupt 33h" : "") << row;
  }
}

TEST(MousePage, WithoutADriverNoCallAtAllAndNoResults) {
  sim::Profile p = sim::DefaultProfile();
  p.mouse.driver = false;
  vt::Session s(p);
  uint64_t calls = 99;
  s.Keys("q").Idle().Snap().Idle(5).Key(kEscape).Idle().Snap()
      .Do([&](sim::Pc& pc) { calls = pc.interruptCalls[0x33]; });
  s.Run();
  EXPECT_EQ(s.pc().Vector(0x33).segment, 0);
  EXPECT_EQ(calls, 0u);
  ExpectLabelsWithoutResults(s.snap(0));
  EXPECT_TRUE(s.snap(1).Contains("< Q > - Maus"));  // back in the menu
}

TEST(MousePage, HandlerThatDoesNotAnswerTheResetCountsAsNoDriver) {
  vt::Session s;
  uint64_t calls = 0;
  s.Do([](sim::Pc& pc) { pc.SetVector(0x33, {0xC800, 0x0100}); })  // nothing served there
      .Keys("q").Idle(5).Snap().Key(kEscape).Idle()
      .Do([&](sim::Pc& pc) { calls = pc.interruptCalls[0x33]; });
  s.Run();
  ExpectLabelsWithoutResults(s.snap(0));
  EXPECT_EQ(calls, 2u);  // the reset on opening and the one on leaving
}

TEST(MousePage, OpeningAgainAsksTheDriverAgain) {
  vt::Session s;
  s.Keys("q").Idle().Snap().Key(kEscape).Idle()
      .Do([](sim::Pc& pc) { pc.SetVector(0x33, {0, 0}); })
      .Keys("q").Idle().Snap();
  s.Run();
  EXPECT_EQ(ResultAt(s.snap(0), 1), "2-Tasten Maus");
  ExpectLabelsWithoutResults(s.snap(1));
}

}  // namespace
