#include "pages/video_page.h"

#include "frame/state.h"
#include "probes/bios.h"
#include "probes/machine.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

const uint8_t kResultWidth = 21;  // the Result field of a row

const uint16_t kBiosData = 0x0000;

// The answer of the first interrupt 10h call of the cycle, for rows 2 and 5.
VideoModeAnswer firstAnswer;

Text InitialMode() { return InitialVideoModeName(); }
Text ModeFromBios() { return firstAnswer.name; }
Text ModeNumber() { return DecimalText(CurrentVideoModeNumber()); }
Text ModeFromData() { return VideoModeName(); }
Text PageFromBios() { return DecimalText(firstAnswer.page); }
Text PageFromData() { return DecimalText(ActiveDisplayPage()); }
Text Columns() { return DecimalText(ScreenColumns()); }
Text Rows() { return DecimalText(ScreenRows()); }
Text CharHeight() { return DecimalText(CharacterHeight()); }
Text VideoRam() {
  Text t = DecimalText(VideoRamSize(), " KB");
  if (VideoRamSize() == 256) t.Append(" (oder mehr)");
  return t;
}
Text BufferSize() { return DecimalText(ScreenBufferSize(), " Byte"); }
Text PageStart() { return DecimalText(PageStartOffset()); }
Text ControllerPort() { return DecimalText(CrtControllerPort()); }
Text ModeRegister() { return BinaryByte(PeekByte(kBiosData, 0x0465)); }
Text ColourRegister() { return BinaryByte(PeekByte(kBiosData, 0x0466)); }

// Rows 1 to 15; the step of each row is its number.
const PageRow kRows[kResultRows] = {
    {"Videomodus beim Start:", InitialMode, "Interrupt 11h"},
    {"Videomodus aktuell:", ModeFromBios, "Interrupt 10h"},
    {"Videomodus aktuell:", ModeNumber, "Interrupt 10h"},
    {"Videomodus aktuell:", ModeFromData, "0000h:0449h Byte"},
    {"Aktive Monitorseite:", PageFromBios, "Interrupt 10h"},
    {"Aktive Monitorseite:", PageFromData, "0000h:0462h Byte"},
    {"Textspalten pro Seite:", Columns, "0000h:044Ah Word"},
    {"Textzeilen pro Seite:", Rows, "0000h:0484h Byte"},
    {"Zeichenhöhe in Pixel:", CharHeight, "0000h:0485h Byte"},
    {"RAM auf der Grafikkarte:", VideoRam, "0000h:0487h Byte"},
    {"RAM-Größe pro Bildschirm:", BufferSize, "0000h:044Ch Word"},
    {"Startadresse der Seite:", PageStart, "0000h:044Eh Word"},
    {"Port Video-Controller:", ControllerPort, "0000h:0463h Word"},
    {"Bits im Modusregister:", ModeRegister, "0000h:0465h Byte"},
    {"Bits im Farbenregister:", ColourRegister, "0000h:0466h Byte"},
};

}  // namespace

void VideoPage() {
  firstAnswer = CurrentVideoMode();  // before everything else, the trace included
  FillPageRows(kRows, kResultRows, kResultWidth);
  SetPageTitle("V I D E O  /  G R A F I K K A R T E");
}
