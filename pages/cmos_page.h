// Page B: the CMOS clock and setup of an AT.
#pragma once

void CmosPage();
