// Pages E and F: the serial and parallel ports as the BIOS has registered
// them, their I/O addresses and their timeouts, in the chosen number base.
#pragma once

void PortAddressPage();
void PortTimeoutPage();
