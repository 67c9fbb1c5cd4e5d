#pragma once

// One display that ScreenkeepEntry::Init found: a monitor the operating system drives
// through a video port. Made and owned by the entry; valid until the next Init or the
// entry's destruction.

#include "screenkeep/MCCSControlSet.h"
#include "screenkeep/MCCSOtherSet.h"

#include <memory>

class DisplayInfoWin;
struct ScreenkeepLink;

class Displayer {
 public:
  explicit Displayer(std::shared_ptr<ScreenkeepLink> pLink);
  ~Displayer();
  Displayer(const Displayer&) = delete;
  Displayer& operator=(const Displayer&) = delete;

  // Overwrites info with this display's position, resolution and EDID. A display that has
  // left the desk since Init leaves info as a default-constructed DisplayInfoWin.
  void GetDisplayInfo(DisplayInfoWin& info);

  MCCSControlSet controlSet;
  MCCSOtherSet otherSet;

 private:
  std::shared_ptr<ScreenkeepLink> mpLink;
};
