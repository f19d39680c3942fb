// Page F, the port timeouts: the two counts and eight bytes in the chosen
// base; rows 1, 4, 9, 14 and 15 stay empty.
#include "bench/calib/calib.h"

namespace calib {
namespace {

const char* const kLabelsF[10] = {
    "Schnittstellen seriell:", "Schnittstellen parallel:", "Timeout Seriell 1:",  "Timeout Seriell 2:",
    "Timeout Seriell 3:",      "Timeout Seriell 4:",       "Timeout Parallel 1:", "Timeout Parallel 2:",
    "Timeout Parallel 3:",     "Timeout Parallel 4:"};
const char* const kSourcesF[10] = {"Interrupt 11h",    "Interrupt 11h",    "0000h:047Ch Byte", "0000h:047Dh Byte",
                                   "0000h:047Eh Byte", "0000h:047Fh Byte", "0000h:0478h Byte", "0000h:0479h Byte",
                                   "0000h:047Ah Byte", "0000h:047Bh Byte"};
const uint8_t kRowsF[10] = {2, 3, 5, 6, 7, 8, 10, 11, 12, 13};
const uint16_t kOffsetsF[8] = {0x047C, 0x047D, 0x047E, 0x047F, 0x0478, 0x0479, 0x047A, 0x047B};

struct PageF {
  Cells label[10], source[10];
  InBase byte;
  Cells ebda;
} f;

void Open() {
  for (uint8_t i = 0; i < 10; ++i) {
    Make(f.label[i], kLabelsF[i], high);
    Make(f.source[i], kSourcesF[i], high);
  }
  Fit(f.byte, false);
  Make(f.ebda, "kein Port (EBDA) ", high);
  Frame("S C H N I T T S T E L L E N  -  T I M E O U T", true, 8,
        " <B>inär     <O>ktal     <D>ezimal     <H>exadezimal     <Escape>");
}

void Cycle() {
  Row(2, f.label[0], Number(static_cast<uint8_t>((Int<0x11>(0).ax >> 9) & 7)), f.source[0]);
  Row(3, f.label[1], Number(static_cast<uint8_t>(Int<0x11>(0).ax >> 14)), f.source[1]);
  for (uint8_t i = 2; i < 9; ++i)
    Row(kRowsF[i], f.label[i], Format(f.byte, Peek8(0, kOffsetsF[i - 2])), f.source[i]);
  Row(kRowsF[9], f.label[9], Ebda() ? f.ebda : Format(f.byte, Peek8(0, kOffsetsF[7])), f.source[9]);
}

void Key(uint16_t key) {
  if (BaseKey(key)) Fit(f.byte, false);
}

}  // namespace

extern const Page kPageF = {'F', Open, Cycle, Key};

}  // namespace calib
