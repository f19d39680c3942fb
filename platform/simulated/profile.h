// Machine profiles of the simulated PC: what differs between machines where
// the pages show it. Each device family keeps its settings in its own group.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct BiosProfile {
  uint8_t modelByte = 0xFC;      // F000h:FFFEh
  std::string date = "01/01/90";  // 8 characters at F000h:FFF5h
  uint16_t equipment = 0x4463;   // interrupt 11h
  uint16_t baseMemoryKb = 640;   // interrupt 12h
  bool waitService = true;       // interrupt 15h function 86h (AT BIOS)
};

struct VideoProfile {
  uint8_t mode = 3;                // 3 colour text, 7 monochrome text
  bool egaVga = true;              // EGA/VGA BIOS: rows, character height, 0487h...
  uint8_t characterHeight = 16;
  uint8_t egaInfo = 0;             // 0487h
  uint8_t egaSwitches = 0;         // 0488h
  uint8_t displayCombination = 0;  // interrupt 10h 1A00h answer, 0 = not supported
};

struct DosProfile {
  uint8_t major = 6, minor = 22;  // interrupt 21h function 30h
  uint8_t oem = 0;
  uint16_t country = 49;          // 49 = Germany
};

struct Profile {
  std::string name;
  std::string description;
  BiosProfile bios;
  VideoProfile video;
  DosProfile dos;
};

const Profile& DefaultProfile();
// The profile of that name, or nullptr.
const Profile* FindProfile(const std::string& name);
const std::vector<Profile>& AllProfiles();

}  // namespace sim
