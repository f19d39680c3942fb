// The mouse driver on interrupt 33h, with the functions the pages ask for.
#include "platform/simulated/pc.h"

namespace sim {
namespace {

void SetFromProfile(MouseState& m, const MouseProfile& p) {
  m.horizontalMickeys = p.horizontalMickeys;
  m.verticalMickeys = p.verticalMickeys;
  m.doubleSpeed = p.doubleSpeed;
  m.displayPage = 0;
  m.language = p.language;
}

}  // namespace

void InstallMouseDriver(Pc& pc) {
  const MouseProfile& p = pc.profile().mouse;
  SetFromProfile(pc.mouse, p);
  if (!p.driver) return;  // the vector stays 0000h:0000h

  pc.HookInterrupt(0x33, [&pc](Registers& r) {
    const MouseProfile& p = pc.profile().mouse;
    MouseState& m = pc.mouse;
    // A two-button mouse has no middle button to report.
    uint8_t buttons = static_cast<uint8_t>(m.held & (p.buttons >= 3 ? 0x07 : 0x03));
    switch (r.ax) {
      case 0x0000:  // reset and status
        ++m.resets;
        m.displayPage = 0;
        m.x = 320;  // the pointer to the middle of the 640 x 200 text screen
        m.y = 100;
        r.ax = 0xFFFF;
        r.bx = p.buttons;
        break;
      case 0x0003:  // position and buttons
        r.bx = buttons;
        r.cx = m.x;
        r.dx = m.y;
        break;
      case 0x0015:  // size of the state buffer
        r.bx = p.stateBufferSize;
        break;
      case 0x001A:  // set sensitivity
        m.horizontalMickeys = static_cast<int16_t>(r.bx);
        m.verticalMickeys = static_cast<int16_t>(r.cx);
        m.doubleSpeed = static_cast<int16_t>(r.dx);
        break;
      case 0x001B:  // get sensitivity
        r.bx = static_cast<uint16_t>(m.horizontalMickeys);
        r.cx = static_cast<uint16_t>(m.verticalMickeys);
        r.dx = static_cast<uint16_t>(m.doubleSpeed);
        break;
      case 0x001D: m.displayPage = static_cast<int16_t>(r.bx); break;
      case 0x001E: r.bx = static_cast<uint16_t>(m.displayPage); break;
      case 0x0022: m.language = static_cast<int16_t>(r.bx); break;
      case 0x0023: r.bx = static_cast<uint16_t>(m.language); break;
      case 0x0024:  // version, type and interrupt line
        r.SetBH(p.versionMajor);
        r.SetBL(p.versionMinor);
        r.SetCH(p.type);
        r.SetCL(p.irq);
        break;
      default:
        break;
    }
  });
}

}  // namespace sim
