#pragma once

// Page K: the general settings of DOS, date, time, ticks and start-up time.
void OperatingSystemPage();
