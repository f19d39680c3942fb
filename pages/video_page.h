// Page D: the video system from the equipment word, the video BIOS and the
// BIOS data area.
#pragma once

void VideoPage();
