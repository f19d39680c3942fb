// Page P: the user types registers and an interrupt number, F10 runs the
// interrupt and the registers that come back are shown beside the input.
#pragma once
#include <stdint.h>

#include "probes/machine.h"
#include "screen/text.h"
#include "tools/interrupt_guard.h"

const uint8_t kRegisterEntries = 14;

extern Registers InputRegisters;
extern Registers OutputRegisters;
// 0: the interrupt number in hexadecimal; 1..14: the panel entries in
// decimal, AL AH BL BH CL CH DL DH BP SI DI DS ES Flags (empty means 0).
extern Text RegisterTexts[kRegisterEntries + 1];
extern uint8_t SelectedRow;    // 1..16, never the gaps 9 and 15
extern uint8_t SelectedEntry;  // 1..14
extern uint8_t PreviousRow;

// Runs until Escape, on the page or inside the interrupt number field.
void InterruptCallTool();

void DrawRegisterPanel();
void DrawRegisterColumns(bool input, bool output);
void ResetRegisters();
void ValidateRegisters();
void ShowRegisterMessage(uint8_t number);
void RunInterrupt();
// The whole page again: title bar, frame, title, key help, both columns,
// the interrupt number and the marker.
void RedrawInterruptPage();
