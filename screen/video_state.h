// What the video BIOS keeps of the screen, read from its data area, and how
// to set such a screen up again: for the guard of page P after a call and
// for the screen layer, which gives the user's screen back at the end.
#pragma once
#include <stdint.h>

struct VideoState {
  uint8_t mode, page;
  uint8_t rows;      // 0484h: rows - 1 (EGA/VGA; 0 on older adapters)
  uint16_t columns;  // 044Ah
  uint8_t characterHeight;  // 0485h: scan lines of the font
  bool blinking;     // 0465h bit 5: attribute bit 7 blinks, not a bright background
  // The geometry (mode, page, rows and columns) and the blinking: a call
  // that switched bright backgrounds on must not leave them to the exit.
  bool operator==(const VideoState& o) const {
    return mode == o.mode && page == o.page && rows == o.rows && columns == o.columns && blinking == o.blinking;
  }
};

VideoState CurrentVideo();
// Sets the mode (which clears the screen and shows page 0), then the font
// that gives its rows, the blinking and the page, where they differ from
// what the mode set gave.
void SetVideo(const VideoState& v);
// The BIOS's text modes: 40 x 25 (00h, 01h), 80 x 25 (02h, 03h) and mono (07h).
bool IsTextMode(uint8_t mode);
