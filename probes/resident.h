// Resident programs that answer an installation check on the multiplex
// interrupt 2Fh. Each probe makes one call and reads one register.
#pragma once

bool PrintInstalled();
bool AssignInstalled();
bool ShareInstalled();
bool NlsfuncInstalled();
bool CdRomInstalled();
bool AnsiSysInstalled();
bool DosShellActive();
bool DoskeyInstalled();
bool NetWareInstalled();
bool DisplaySysInstalled();
bool KeyboardInstalled();
bool GraftablInstalled();
bool AppendInstalled();
bool NetworkInstalled();
