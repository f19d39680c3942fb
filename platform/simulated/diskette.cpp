// The diskette side of the BIOS data area and the parameter table that DOS
// copies to 0000h:0522h and points interrupt 1Eh at.
#include "platform/simulated/pc.h"

namespace sim {

void InstallDiskette(Pc& pc) {
  const DisketteProfile& d = pc.profile().diskette;
  pc.Store8(0x48F, d.controller);
  pc.Store8(0x490, d.mediaA);
  pc.Store8(0x491, d.mediaB);
  pc.Store8(0x504, d.singleDrive);
  pc.StoreBytes(0x522, d.parameters.data(), d.parameters.size());
  pc.SetVector(0x1E, {0x0000, 0x0522});
}

}  // namespace sim
