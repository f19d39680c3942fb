#include "platform/simulated/profile.h"

namespace sim {

const std::vector<Profile>& AllProfiles() {
  static const std::vector<Profile> profiles = {
      {"vga-at", "AT mit VGA, DOS 6.22, deutsche Ländereinstellung",
       {0xFC, "06/10/92", 0x4463, 640, true},
       {3, true, 16, 0x60, 0x09, 0x08},
       {6, 22, 0x00, 49}},
      {"xt", "XT mit CGA, DOS 3.30, ohne CMOS",
       {0xFE, "11/08/82", 0x4261, 640, false},
       {3, false, 8, 0x00, 0x00, 0x00},
       {3, 30, 0x00, 49}},
      {"mono", "AT mit Monochrom-Karte (Modus 7), DOS 5.00",
       {0xFC, "01/10/90", 0x4471, 640, true},
       {7, false, 14, 0x00, 0x00, 0x00},
       {5, 0, 0x00, 49}},
  };
  return profiles;
}

const Profile& DefaultProfile() { return AllProfiles().front(); }

const Profile* FindProfile(const std::string& name) {
  for (const Profile& p : AllProfiles())
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace sim
