/*
 * Each GetVCP builds a fresh DeskChannel from the shared link and makes exactly one read. It logs
 * the code in hex with the status and copies the answer out only on Ok.
 */
#include "screenkeep/MCCSOtherSet.h"

#include "desk/DeskChannel.h"
#include "screenkeep/ScreenkeepLink.h"

#include <cstdio>

using simdesk::DeskChannel;
using simdesk::DeskFile;
using simdesk::DeskMonitor;
using simdesk::DeskStatus;

MCCSOtherSet::MCCSOtherSet(std::shared_ptr<ScreenkeepLink> pLink) : mpLink(std::move(pLink)) {}

MCCSOtherSet::~MCCSOtherSet() = default;

bool MCCSOtherSet::GetVCP(unsigned char code, int& current, int& maximum, int replyDelayMs,
                          int attempts) {
  (void)replyDelayMs;  // the desk answers at once
  (void)attempts;      // one call is one transfer, so desk fault counts stay exact
  char line[96];
  // The DDC flag is false for an entry initialised with DisplayList, so every code is refused
  // without touching the desk.
  if (!mpLink->ddc) {
    // The code prints as two hex digits, so code 16 shows as 0x10.
    std::snprintf(line, sizeof(line), "GetVCP %s 0x%02X: no DDC/CI control", mpLink->monitorId.c_str(), code);
    mpLink->pLog->Write(line);
    return false;
  }
  DeskMonitor::Vcp value;
  const DeskStatus status = DeskChannel(DeskFile(mpLink->deskPath), mpLink->monitorId).ReadVcp(code, value);
  std::snprintf(line, sizeof(line), "GetVCP %s 0x%02X: %s", mpLink->monitorId.c_str(), code,
                DeskChannel::StatusName(status));
  mpLink->pLog->Write(line);
  if (status != DeskStatus::Ok) return false;
  // Both outputs are written only after an Ok status; on any failure the caller's values are left
  // as they were.
  current = static_cast<int>(value.current);
  maximum = static_cast<int>(value.maximum);
  return true;
}
