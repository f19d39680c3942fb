// DOS console functions that read the keyboard through the BIOS buffer.
#include "platform/simulated/pc.h"

namespace sim {

void InstallDosConsole(Pc& pc) {
  // Function 0Bh: input status, FFh when a key is waiting; the key stays.
  pc.SetDosFunction(0x0B, [&pc](Registers& r) {
    if (pc.profile().dos.consoleAsksBios) {
      ++pc.keyPolls;
      if (pc.KeyBufferEmpty()) pc.Idle(IdleKind::KeyPoll);
    }
    r.SetAL(pc.KeyBufferEmpty() ? 0x00 : 0xFF);
  });
}

}  // namespace sim
