#pragma once

// Page A: machine type, video, BIOS date, optional devices, keyboard, drives.
void HardwareConfigurationPage();
