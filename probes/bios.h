// What the PC BIOS knows about the machine and its adapters: the ROM's model
// byte and date, the equipment word, the port tables and their status, and
// the video fields. Every probe reads the machine anew on each call.
#pragma once
#include <stdint.h>

#include "screen/text.h"

// --- parallel and serial ports, n = 1..4 ---

// Interrupt 17h status (AH); 00h when the BIOS left AH = 02h as passed in.
uint8_t PrinterStatus(uint8_t n);
// Word at 0000h:0408h + 2(n-1); 0 means no such port.
uint16_t ParallelPortAddress(uint8_t n);
// Interrupt 14h status, line status in AH, modem status in AL; 0000h when
// the BIOS left AX = 0300h as passed in.
uint16_t SerialStatus(uint8_t n);
// Word at 0000h:0400h + 2(n-1); 0 means no such port.
uint16_t SerialPortAddress(uint8_t n);
// The fourth printer word (0000h:040Eh) names the extended BIOS data area,
// so there is no fourth parallel port: interrupt 15h C0h's table says the
// BIOS keeps one (feature byte 1 bit 2), or the word is the segment right
// above the base memory of interrupt 12h.
bool EbdaInPrinterTable();

// --- machine identification ---

const char* ComputerTypeName();
// The eight date characters of the ROM, or "nicht erkannt".
Text BiosDateText();
bool CoprocessorInstalled();

// --- the equipment word (interrupt 11h), one call per probe ---

uint16_t EquipmentWord();
bool DiskettesInstalled();
uint8_t DisketteDriveCount();  // 1..4
Text InitialVideoModeName();
bool GamePortInstalled();
uint8_t SerialPortCount();  // 0..7
uint8_t PrinterCount();     // 0..3

// --- video fields of the BIOS data area ---

uint8_t BiosVideoMode();
Text VideoModeName();
uint8_t ActiveDisplayPage();
uint16_t ScreenColumns();
uint8_t ScreenRows();  // stored rows - 1, plus 1 in 8 bits
uint8_t CharacterHeight();
uint16_t ScreenBufferSize();
uint16_t PageStartOffset();
uint16_t CrtControllerPort();
uint16_t VideoRamSize();  // KB: 64, 128, 192, 256 or 512
const char* MonitorTypeName();
bool EgaVgaPresent();

// --- the video BIOS (interrupt 10h) ---

struct VideoModeAnswer {
  ShortText<17> name;  // the mode's text
  uint8_t page;        // BH, the active display page
};
VideoModeAnswer CurrentVideoMode();
uint8_t CurrentVideoModeNumber();
bool LightPenDetected();
// Function 1A00h: BL (which = 1) or BH; FFFFh when the BIOS lacks it.
uint16_t DisplayCombination(uint8_t which);
const char* DisplayCombinationName(int16_t code);
