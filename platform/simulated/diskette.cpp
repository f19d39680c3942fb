// The diskette side of the BIOS data area and the parameter table that DOS
// copies to 0000h:0522h and points interrupt 1Eh at (or the BIOS's own).
#include "platform/simulated/addresses.h"
#include "platform/simulated/pc.h"

namespace sim {

void InstallDiskette(Pc& pc) {
  const DisketteProfile& d = pc.profile().diskette;
  pc.Store8(bda::kDisketteController, d.controller);
  pc.Store8(bda::kMediaStateA, d.mediaA);
  pc.Store8(bda::kMediaStateB, d.mediaB);
  pc.Store8(bda::kSingleDrive, d.singleDrive);
  pc.StoreBytes(Pc::Linear(d.at.segment, d.at.offset), d.parameters.data(), d.parameters.size());
  pc.SetVector(0x1E, d.at);
}

}  // namespace sim
