// Page V (extended mode): the VESA BIOS extensions of the video BIOS.
#pragma once

void VesaPage();
