#include "probes/mouse.h"

#include "probes/machine.h"
#include "screen/text_basics.h"

namespace {

Registers CallMouse(uint16_t function) { return CallWithAx(0x33, function); }

bool DriverVectorSet() { return !GetVector(0x33).IsNull(); }

const char* const kMouseTypes[] = {"Bus-Maus", "serielle Maus", "InPort-Maus", "PS/2-Maus", "HP-Maus"};

}  // namespace

void ResetMouse() {
  if (DriverVectorSet()) CallMouse(0x0000);
}

uint16_t MouseButtonCount() {
  if (!DriverVectorSet()) return 0;
  Registers r = CallMouse(0x0000);
  return r.ax != 0 ? r.bx : 0;
}

void MouseButtonText(Text& text) {
  uint16_t count = MouseButtonCount();
  text.Clear();
  if (count == 0) return;
  text = DecimalText(count);
  text.Append("-Tasten Maus");
}

uint16_t MouseButtonState() { return CallMouse(0x0003).bx; }

Text MouseDriverVersionText() {
  Registers r = CallMouse(0x0024);
  Text t = DecimalText(r.BH());
  t.Append('.');
  if (r.BL() < 10) t.Append('0');
  t.Append(DecimalText(r.BL()));
  return t;
}

uint8_t MouseIrq() { return CallMouse(0x0024).CL(); }
uint8_t MouseTypeCode() { return CallMouse(0x0024).CH(); }

Text MouseTypeText() {
  uint8_t code = MouseTypeCode();
  if (code >= 1 && code <= 5) return Text(kMouseTypes[code - 1]);
  return Text("unbekannt");
}

int16_t MouseLanguage() { return static_cast<int16_t>(CallMouse(0x0023).bx); }
int16_t MouseDisplayPage() { return static_cast<int16_t>(CallMouse(0x001E).bx); }
int16_t MouseHorizontalMickeys() { return static_cast<int16_t>(CallMouse(0x001B).bx); }
int16_t MouseVerticalMickeys() { return static_cast<int16_t>(CallMouse(0x001B).cx); }
int16_t MouseDoubleSpeedThreshold() { return static_cast<int16_t>(CallMouse(0x001B).dx); }
int16_t MouseStateBufferSize() { return static_cast<int16_t>(CallMouse(0x0015).bx); }
