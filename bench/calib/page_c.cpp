// Page C, the diskette drives: fifteen bytes of the BIOS data area, most in
// the chosen base.
#include "bench/calib/calib.h"

namespace calib {
namespace {

const char* const kLabelsC[15] = {
    "Kombi-Controller:",     "Single-Drive Select:",   "1. Spezifikations-Byte", "2. Spezifikations-Byte",
    "Motor-Hochlaufzeit:",   "Motor-Nachlaufzeit:",    "Kopfruhezeit:",          "Bytes pro Sektor:",
    "Sektoren pro Spur:",    "Datenlänge:",            "GAP-Länge read/write:",  "GAP-Länge bei Format:",
    "Füllbyte bei Format:",  "Media-Byte Laufwerk A:", "Media-Byte Laufwerk B:"};
// In the order of the rows, not of the table in memory.
const uint16_t kOffsetsC[15] = {0x048F, 0x0504, 0x0522, 0x0523, 0x052C, 0x0524, 0x052B, 0x0525,
                                0x0526, 0x0528, 0x0527, 0x0529, 0x052A, 0x0490, 0x0491};
const uint8_t kSectorRow = 7;  // index of "Bytes pro Sektor"

struct PageC {
  Cells label[15], source[15];
  Cells combined[2];  // bit 0 clear, set
  Cells sector[5];    // 128 << code for codes 0 to 3, then "???"
  InBase byte;
} c;

// What depends on the base: the byte field and the four sector sizes.
void FitBase() {
  Fit(c.byte, false);
  InBase word;
  Fit(word, true);
  for (uint8_t i = 0; i < 4; ++i) c.sector[i] = Format(word, static_cast<uint16_t>(128u << i));
}

void Open() {
  char source[] = "0000h:0000h Byte";
  for (uint8_t i = 0; i < 15; ++i) {
    Make(c.label[i], kLabelsC[i], high);
    const char kHex[] = "0123456789ABCDEF";
    for (uint8_t k = 0; k < 4; ++k) source[6 + k] = kHex[(kOffsetsC[i] >> (12 - 4 * k)) & 15];
    Make(c.source[i], source, high);
  }
  Make(c.combined[0], "nicht erkannt      ", high);
  Make(c.combined[1], "erkannt      ", high);
  Make(c.sector[4], "???              ", high);
  FitBase();
  Frame("D I S K E T T E N  -  L A U F W E R K E", true, 8,
        " <B>inär     <O>ktal     <D>ezimal     <H>exadezimal     <Escape>");
}

void Cycle() {
  Row(1, c.label[0], c.combined[Peek8(0, kOffsetsC[0]) & 1], c.source[0]);
  for (uint8_t i = 1; i < 15; ++i) {
    uint8_t v = Peek8(0, kOffsetsC[i]);
    if (i == kSectorRow)
      Row(static_cast<uint8_t>(i + 1), c.label[i], c.sector[v > 3 ? 4 : v], c.source[i]);
    else
      Row(static_cast<uint8_t>(i + 1), c.label[i], Format(c.byte, v), c.source[i]);
  }
}

void Key(uint16_t key) {
  if (BaseKey(key)) FitBase();
}

}  // namespace

extern const Page kPageC = {'C', Open, Cycle, Key};

}  // namespace calib
