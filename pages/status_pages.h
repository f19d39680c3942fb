// Pages G and H: the status bits of the four parallel and four serial ports.
#pragma once

void PrinterStatusPage();
void SerialStatusPage();
