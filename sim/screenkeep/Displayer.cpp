/*
 * A Displayer shares one link (desk path, monitor id, DDC flag, log) with its two control sets.
 * GetDisplayInfo reloads the desk file on every call and finds the monitor by its id.
 */
#include "screenkeep/Displayer.h"

#include "desk/DeskFile.h"
#include "panelfacts/DisplayInfoWin.h"
#include "screenkeep/ScreenkeepLink.h"

// Members start in declaration order, so both sets copy pLink before the move into mpLink empties
// it.
Displayer::Displayer(std::shared_ptr<ScreenkeepLink> pLink)
    : controlSet(pLink), otherSet(pLink), mpLink(std::move(pLink)) {}

Displayer::~Displayer() = default;

void Displayer::GetDisplayInfo(DisplayInfoWin& info) {
  // Resetting first means each early return hands back a default-constructed info.
  info = DisplayInfoWin();
  simdesk::Desk desk;
  std::string error;
  if (!simdesk::DeskFile(mpLink->deskPath).Load(desk, &error)) {
    mpLink->pLog->Write("GetDisplayInfo " + mpLink->monitorId + ": " + error);
    return;
  }
  const simdesk::DeskMonitor* monitor = desk.FindMonitor(mpLink->monitorId);
  // This is the same filter Init applies, so a monitor moved off its video port or deactivated
  // since Init counts as gone.
  if (monitor == nullptr || !monitor->videoPort || !monitor->active) {
    mpLink->pLog->Write("GetDisplayInfo " + mpLink->monitorId + ": the display is gone");
    return;
  }
  info.positionX = monitor->positionX;
  info.positionY = monitor->positionY;
  info.resolutionX = monitor->resolutionX;
  info.resolutionY = monitor->resolutionY;
  info.edidParser.SetRaw(monitor->edid);
  mpLink->pLog->Write("GetDisplayInfo " + mpLink->monitorId + ": " +
                      std::to_string(monitor->resolutionX) + "x" +
                      std::to_string(monitor->resolutionY) + " at " +
                      std::to_string(monitor->positionX) + "," + std::to_string(monitor->positionY));
}
