// The keyboard state the BIOS keeps: the shift and lock flags of the BIOS
// data area, the enhanced keyboard's sides through interrupt 16h, the tests
// whether a key is waiting, and the buffer's head and tail. Every probe reads
// afresh; none keeps a value.
#pragma once
#include <stdint.h>

uint8_t KeyboardFlags1();  // 0000h:0417h
uint8_t KeyboardFlags2();  // 0000h:0418h
uint8_t KeyboardFlags3();  // 0000h:0496h, enhanced keyboard
uint8_t KeyboardFlags4();  // 0000h:0497h, keyboard LEDs

bool RightShiftDown();
bool LeftShiftDown();
bool CtrlDown();
bool AltDown();
bool ScrollLockOn();
bool NumLockOn();
bool CapsLockOn();
bool InsertOn();
// Sets or clears the Insert bit of 0000h:0417h and keeps the other bits; the
// keyboard interrupt cannot come between the read and the write.
void SetInsertState(bool on);
bool CtrlNumLockFlag();  // bit 7 of 0000h:0471h

// An enhanced keyboard is there (bit 4 of 0000h:0496h). Only a BIOS with
// interrupt 16h functions 10h to 12h records one, and only that keyboard
// has the right Ctrl and Alt keys that function 12h tells apart; a BIOS
// without those functions leaves in AX what it was given.
bool EnhancedKeyboardBios();

uint8_t BiosShiftState();      // interrupt 16h function 02h: AL
uint16_t BiosExtShiftState();  // interrupt 16h function 12h: AX
// Each of these calls function 12h anew.
bool LeftCtrlDown();
bool LeftAltDown();
bool RightCtrlDown();
bool RightAltDown();
bool SysReqDown();

// These only look: the key stays in the buffer.
bool BiosKeyWaiting();     // interrupt 16h function 01h
bool BiosExtKeyWaiting();  // interrupt 16h function 11h
bool DosKeyWaiting();      // DOS function 0Bh

uint16_t KeyBufferHead();  // 0000h:041Ah, offset in segment 0040h
uint16_t KeyBufferTail();  // 0000h:041Ch
