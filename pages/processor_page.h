// Page R (extended mode): the processor, its coprocessor and clock, the
// A20 line and DOS in the HMA.
#pragma once

void ProcessorPage();
