// Pages E, F and G of VELKOR.EXE in DOSBox with the fourth printer word as
// DOSBox leaves it, as a port, and as the extended BIOS data area's segment
// right above the base memory of interrupt 12h (DOSBox's 15h C0h tells of
// no EBDA, so the second sign decides): one DOSBox, one run each.
#include <gtest/gtest.h>

#include <string>

#include "platform/simulated/keys.h"
#include "tests/driver/result_table.h"
#include "tests/dos/dosbox_session.h"

namespace {

using sim::key::kEscape;

TEST(DosboxEbdaPages, TheFourthPrinterWordAsPortAndAsEbda) {
  struct Case {
    const char* what;
    uint16_t word, kb;  // 040Eh and 0413h set before the pages open; 0: left
    const char *address, *timeout, *status, *port;
  } cases[] = {
      {"as DOSBox leaves it", 0, 0, "000000d", "000000d", "     00000000", "         00000000"},
      {"a port at 9FC0h, 640 KB", 0x9FC0, 0, "040896d", "000000d", "     00000000", "         11111111"},
      {"the EBDA's segment above 639 KB", 0x9FC0, 639, "kein Port (EBDA)", "kein Port (EBDA)", "     kein Port",
       "         (EBDA)"},
  };
  vt::DosboxSession s;
  for (const Case& c : cases) {
    if (&c != cases) s.NextRun();
    s.Idle();
    if (c.word) s.SetByte(0x40E, static_cast<uint8_t>(c.word)).SetByte(0x40F, static_cast<uint8_t>(c.word >> 8));
    if (c.kb) s.SetByte(0x413, static_cast<uint8_t>(c.kb)).SetByte(0x414, static_cast<uint8_t>(c.kb >> 8));
    for (const char* page : {"e", "f", "g"}) s.Keys(page).Idle(2).Snap().Key(kEscape).Idle();
    s.Key(kEscape);
  }
  s.Run();
  ASSERT_EQ(s.runs(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const vt::DosRun& r = s.run(i);
    EXPECT_EQ(r.ExitCode(), 0);
    ASSERT_EQ(r.snaps.size(), 3u);
    EXPECT_EQ(vt::LabelAt(r.snaps[0], 13), "Portadresse Parallel 4:");
    EXPECT_EQ(vt::ResultAt(r.snaps[0], 13), c.address) << r.snaps[0].Dump();
    EXPECT_EQ(vt::SourceAt(r.snaps[0], 13), "0000h:040Eh Word");
    EXPECT_EQ(vt::ResultAt(r.snaps[1], 13), c.timeout) << r.snaps[1].Dump();
    EXPECT_EQ(vt::SourceAt(r.snaps[1], 13), "0000h:047Bh Byte");
    EXPECT_EQ(vt::LabelAt(r.snaps[2], 5), c.status) << r.snaps[2].Dump();
    EXPECT_EQ(vt::ResultAt(r.snaps[2], 5), c.port);
    EXPECT_EQ(vt::SourceAt(r.snaps[2], 5), "    LPT4");
  }
}

}  // namespace
