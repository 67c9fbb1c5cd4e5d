#pragma once

// Display information (libPanelfacts.so, CMake target orbis_panelfacts): where a display
// sits on the desktop, its resolution and its EDID. Filled by Displayer::GetDisplayInfo.
// The fields keep this order: four ints, then the EDID decoder.

#include "edid/EDIDParser.h"

class DisplayInfoWin {
 public:
  DisplayInfoWin();
  ~DisplayInfoWin();
  DisplayInfoWin(const DisplayInfoWin&);
  DisplayInfoWin& operator=(const DisplayInfoWin&);

  int positionX = 0;
  int positionY = 0;
  int resolutionX = 0;
  int resolutionY = 0;
  EDIDParser edidParser;  // holds the display's EDID bytes; empty when none was read
};
