// Page U: the device driver chain from DOS's NUL device on.
#pragma once

void DeviceDriversPage();
