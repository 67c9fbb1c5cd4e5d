#include "desk/DeskBuilder.h"

#include "desk/DeskFile.h"

#include <algorithm>

namespace simdesk {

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
