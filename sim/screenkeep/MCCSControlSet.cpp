/*
 * Every call builds a fresh DeskChannel from the link's desk path and monitor id, reads one value,
 * logs the status name and returns whether it was Ok.
 */
#include "screenkeep/MCCSControlSet.h"

#include "desk/DeskChannel.h"
#include "screenkeep/ScreenkeepLink.h"

#include <cstdio>

using simdesk::DeskChannel;
using simdesk::DeskFile;
using simdesk::DeskMonitor;
using simdesk::DeskStatus;

MCCSControlSet::MCCSControlSet(std::shared_ptr<ScreenkeepLink> pLink) : mpLink(std::move(pLink)) {}

MCCSControlSet::~MCCSControlSet() = default;

bool MCCSControlSet::GetVerticalFrequency(float& rate) {
  double value = 0.0;
  const DeskStatus status = DeskChannel(DeskFile(mpLink->deskPath), mpLink->monitorId).RefreshRate(value);
  // A failed read stores 0, and that 0 is what the log line prints.
  rate = status == DeskStatus::Ok ? static_cast<float>(value) : 0.0f;
  // snprintf truncates a long monitor id to the 96-byte buffer instead of writing past it.
  char line[96];
  std::snprintf(line, sizeof(line), "GetVerticalFrequency %s: %s %.3f", mpLink->monitorId.c_str(),
                DeskChannel::StatusName(status), rate);
  mpLink->pLog->Write(line);
  return status == DeskStatus::Ok;
}

bool MCCSControlSet::GetFirmwareVersion(int& major, int& minor) {
  // Only the firmware read needs DDC/CI; the refresh rate is read even for an entry initialised
  // with DisplayList.
  if (!mpLink->ddc) {
    mpLink->pLog->Write("GetFirmwareVersion " + mpLink->monitorId + ": no DDC/CI control");
    return false;
  }
  DeskMonitor::Vcp value;
  const DeskStatus status = DeskChannel(DeskFile(mpLink->deskPath), mpLink->monitorId)
                                .ReadVcp(DeskMonitor::kFirmwareLevelCode, value);
  mpLink->pLog->Write("GetFirmwareVersion " + mpLink->monitorId + ": " +
                      DeskChannel::StatusName(status));
  if (status != DeskStatus::Ok) return false;
  // A current value of 0x0102 gives major 1 and minor 2; bits above 15 are dropped.
  major = static_cast<int>((value.current >> 8) & 0xFF);
  minor = static_cast<int>(value.current & 0xFF);
  return true;
}
