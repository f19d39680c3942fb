#include "probes/keyboard.h"

#include "probes/machine.h"

namespace {

const uint16_t kFlags1 = 0x0417;

bool Flags1Bit(uint8_t mask) { return (KeyboardFlags1() & mask) != 0; }

// A keyboard BIOS call with only AH set.
Registers KeyboardCall(uint8_t function) { return CallWithAx(0x16, static_cast<uint16_t>(function << 8)); }

bool ExtShiftBit(uint16_t mask) { return (BiosExtShiftState() & mask) != 0; }

}  // namespace

uint8_t KeyboardFlags1() { return PeekByte(0x0000, kFlags1); }
uint8_t KeyboardFlags2() { return PeekByte(0x0000, 0x0418); }
uint8_t KeyboardFlags3() { return PeekByte(0x0000, 0x0496); }
uint8_t KeyboardFlags4() { return PeekByte(0x0000, 0x0497); }

bool RightShiftDown() { return Flags1Bit(0x01); }
bool LeftShiftDown() { return Flags1Bit(0x02); }
bool CtrlDown() { return Flags1Bit(0x04); }
bool AltDown() { return Flags1Bit(0x08); }
bool ScrollLockOn() { return Flags1Bit(0x10); }
bool NumLockOn() { return Flags1Bit(0x20); }
bool CapsLockOn() { return Flags1Bit(0x40); }
bool InsertOn() { return Flags1Bit(0x80); }

void SetInsertState(bool on) {
  // A key handled between the read and the write would be lost from the flags.
  InterruptsHeld held;
  uint8_t flags = PeekByte(0x0000, kFlags1);
  flags = on ? static_cast<uint8_t>(flags | 0x80) : static_cast<uint8_t>(flags & 0x7F);
  PokeByte(0x0000, kFlags1, flags);
}

bool CtrlNumLockFlag() { return (PeekByte(0x0000, 0x0471) & 0x80) != 0; }

bool EnhancedKeyboardBios() { return (KeyboardFlags3() & 0x10) != 0; }

uint8_t BiosShiftState() { return KeyboardCall(0x02).AL(); }
uint16_t BiosExtShiftState() { return KeyboardCall(0x12).ax; }

bool LeftCtrlDown() { return ExtShiftBit(0x0100); }
bool LeftAltDown() { return ExtShiftBit(0x0200); }
bool RightCtrlDown() { return ExtShiftBit(0x0400); }
bool RightAltDown() { return ExtShiftBit(0x0800); }
bool SysReqDown() { return ExtShiftBit(0x8000); }

bool BiosKeyWaiting() { return !KeyboardCall(0x01).Zero(); }
bool BiosExtKeyWaiting() { return !KeyboardCall(0x11).Zero(); }

bool DosKeyWaiting() {
  Registers r = CallWithAx(0x21, 0x0B00);
  return r.AL() == 0xFF;
}

uint16_t KeyBufferHead() { return PeekWord(0x0000, 0x041A); }
uint16_t KeyBufferTail() { return PeekWord(0x0000, 0x041C); }
