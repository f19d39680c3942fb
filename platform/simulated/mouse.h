// What the simulated mouse driver knows of the mouse: the buttons the user
// holds (the terminal's mouse or a test sets them) and its settings.
#pragma once
#include <cstdint>

namespace sim {

struct MouseState {
  uint8_t held = 0;  // bit 0 left, bit 1 right, bit 2 middle
  uint16_t x = 0, y = 0;  // in the driver's virtual pixels (8 per column)
  uint64_t resets = 0;    // calls of function 0000h
  // Settings the program can change through the driver.
  int16_t horizontalMickeys = 0, verticalMickeys = 0, doubleSpeed = 0;
  int16_t displayPage = 0, language = 0;
};

namespace mouse {
const uint8_t kLeft = 0x01, kRight = 0x02, kMiddle = 0x04;
}

}  // namespace sim
