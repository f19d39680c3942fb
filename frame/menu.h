// The main menu, the program's only control loop, and the page cycle.
#pragma once

void MainMenu();
bool PageCycleStep();
void FlushKeys();
