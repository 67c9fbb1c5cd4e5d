/*
 * Assembles a Desk in memory and writes it through DeskFile. Each Add call appends to one of the
 * desk's lists and returns a reference to the new element. That reference stays valid only until
 * the next Add to the same list, because std::vector may reallocate.
 */
#include "desk/DeskBuilder.h"

#include "desk/DeskFile.h"

#include <algorithm>

namespace simdesk {

// Display numbers run from 1 in the order monitors are added. positionX is raised to the right
// edge of every earlier monitor: after monitors at 0 and 1920, both 1920 wide, the next starts at
// 3840.
DeskMonitor& DeskBuilder::Place(DeskMonitor monitor) {
  monitor.display = static_cast<int>(mDesk.monitors.size()) + 1;
  for (const DeskMonitor& kBefore : mDesk.monitors) {
    monitor.positionX = std::max(monitor.positionX, kBefore.positionX + kBefore.resolutionX);
  }
  mDesk.monitors.push_back(std::move(monitor));
  return mDesk.monitors.back();
}

DeskMonitor& DeskBuilder::AddMonitor(const std::string& kId, const std::string& kVendor,
                                     const std::string& kModel, const std::string& kSerial,
                                     uint16_t productCode) {
  DeskMonitor monitor;
  monitor.id = kId;
  monitor.edidSource = {{"vendor", kVendor}, {"model", kModel}, {"serial", kSerial},
                        {"productCode", productCode}};
  monitor.friendlyName = kModel;
  return Place(std::move(monitor));
}

DeskMonitor& DeskBuilder::AddMonitorWithEdid(const std::string& kId,
                                             const std::vector<uint8_t>& kEdid) {
  DeskMonitor monitor;
  monitor.id = kId;
  monitor.edid = kEdid;
  return Place(std::move(monitor));
}

Desk::Hub& DeskBuilder::AddHub(const std::string& kId, uint32_t instance, const std::string& kPid,
                               const std::string& kVid, uint32_t level, uint32_t port, uint32_t type) {
  Desk::Hub hub;
  hub.id = kId;
  hub.instance = instance;
  hub.pid = kPid;
  hub.vid = kVid;
  hub.hwId = "USB\\VID_" + kVid + "&PID_" + kPid;
  hub.path = "\\\\?\\usb#vid_" + kVid + "&pid_" + kPid + "#" + std::to_string(level) + "&" +
             std::to_string(port) + "#{" + kId + "}";
  hub.level = level;
  hub.port = port;
  hub.type = type;
  hub.firmwareVersion = 0x0100;
  mDesk.hubs.push_back(std::move(hub));
  return mDesk.hubs.back();
}

DeskMonitor& DeskBuilder::AddHubMonitor(const std::string& kId, const std::string& kHubId,
                                        const std::string& kModel, const std::string& kScalerId,
                                        const std::string& kFlashImage, const std::string& kSerial) {
  // The monitor is taken off the video port and tied to its hub, and a scaler naming it is added,
  // so MonitorBehindHub and ScalerOfMonitor find the pair.
  DeskMonitor& monitor = AddMonitor(kId, "LMR", kModel, kSerial);
  monitor.videoPort = false;
  monitor.hub = kHubId;
  Desk::Scaler scaler;
  scaler.id = kScalerId;
  scaler.monitor = kId;
  scaler.flashImage = kFlashImage;
  scaler.serial = kSerial;
  mDesk.scalers.push_back(std::move(scaler));
  return monitor;
}

DeskBuilder& DeskBuilder::Journal(const std::string& kName) {
  mDesk.journal = kName;
  return *this;
}

bool DeskBuilder::Write(const std::string& kPath, std::string* pError) const {
  Desk loaded;
  // A round trip through the text builds the EDIDs given by their fields.
  if (!Desk::Parse(mDesk.Serialize(), loaded, pError)) return false;
  return DeskFile(kPath).Save(loaded, pError);
}

}  // namespace simdesk
