#include "screen/video_state.h"

#include "probes/machine.h"

namespace {

void VideoCall(uint16_t ax, uint16_t bx = 0) { CallAxBx(0x10, ax, bx); }

// The EGA/VGA BIOS's fonts in ROM, by height: load one and the BIOS sets
// the rows that fit the screen's scan lines.
struct RomFont {
  uint8_t height;
  uint16_t ax;
};
const RomFont kRomFonts[] = {{8, 0x1112}, {14, 0x1111}, {16, 0x1114}};

}  // namespace

VideoState CurrentVideo() {
  VideoState v = {PeekByte(0, 0x449), PeekByte(0, 0x462), PeekByte(0, 0x484), PeekWord(0, 0x44A),
                  PeekByte(0, 0x485), (PeekByte(0, 0x465) & 0x20) != 0};
  return v;
}

bool IsTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

void SetVideo(const VideoState& v) {
  bool ownRows = IsTextMode(v.mode) && v.rows != 0 && v.rows != 24;
  if (ownRows) {
    // A VGA makes 43 rows of its 8-line font at 350 scan lines, 50 at 400:
    // choose the scan lines first (an EGA ignores the call).
    unsigned lines = (v.rows + 1u) * v.characterHeight;
    VideoCall(lines <= 350 ? 0x1201 : 0x1202, 0x0030);
  }
  VideoCall(v.mode);  // also clears the screen and shows page 0
  VideoState now = CurrentVideo();
  if (ownRows && now.rows != v.rows)
    for (const RomFont& f : kRomFonts)
      if (f.height == v.characterHeight) VideoCall(f.ax);
  if (now.blinking != v.blinking) VideoCall(0x1003, v.blinking ? 1 : 0);
  if (v.page != 0) VideoCall(static_cast<uint16_t>(0x0500 | v.page));
}
