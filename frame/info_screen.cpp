#include "frame/info_screen.h"

#include "screen/screen.h"

namespace {

struct InfoLine {
  uint8_t row;
  bool low;
  const char* text;
};
const InfoLine kInfoLines[] = {
    {4, false, "   VELKOR zeigt eine Reihe interessanter Informationen über Ihren PC."},
    {5, false, "   Während der Anzeige werden die Informationen ständig überprüft und"},
    {6, false, "   aktualisiert, so daß Sie jede Veränderung sofort erkennen können!"},
    {13, false, "   Vorallem die Interrupt-Aufrufe sollten Sie nur ausführen, wenn Sie "},
    {14, false, "   auch wissen, was Sie tun! Eingabe der Interrupt-Nr. erfolgt in hex!"},
    {21, true, "                               --- <Escape> ---"},
};

}  // namespace

void ShowInformation() {
  for (const InfoLine& line : kInfoLines) {
    if (line.low) UseLowIntensity();
    else UseHighIntensity();
    MoveCursor(1, line.row);
    WriteText(line.text);
    EndLine();
  }
  UseHighIntensity();
}
