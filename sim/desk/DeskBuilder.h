#pragma once

// Makes a desk for a test: add monitors, adjust them through the returned reference
// (valid until the next Add), then Write the file, typically into a testsupport::TempDir.
// Each added monitor gets its own display (\\.\DISPLAY1, 2, ...) and sits to the right of
// the one before.

#include "desk/Desk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simdesk {

class DeskBuilder {
 public:
  // A monitor whose EDID is built from these fields (and its resolution and refresh rate)
  // when the desk is written.
  DeskMonitor& AddMonitor(const std::string& kId, const std::string& kVendor,
                          const std::string& kModel, const std::string& kSerial,
                          uint16_t productCode = 0);
  // A monitor with exactly these EDID bytes.
  DeskMonitor& AddMonitorWithEdid(const std::string& kId, const std::vector<uint8_t>& kEdid);

  // A USB hub listed by the hub library with this record (hardware id and path built from
  // vid and pid) and hub firmware version 0x0100.
  Desk::Hub& AddHub(const std::string& kId, uint32_t instance, const std::string& kPid,
                    const std::string& kVid, uint32_t level, uint32_t port, uint32_t type = 2);
  // A monitor behind hub kHubId (no video port) with its scaler kScalerId, whose flash
  // image is kFlashImage beside the desk and whose serial is kSerial.
  DeskMonitor& AddHubMonitor(const std::string& kId, const std::string& kHubId, const std::string& kModel,
                             const std::string& kScalerId, const std::string& kFlashImage,
                             const std::string& kSerial);

  // Journal every transfer to kName beside the desk file.
  DeskBuilder& Journal(const std::string& kName);

  Desk& GetDesk() { return mDesk; }

  // Writes the desk to kPath, then reads it back so that built EDIDs are filled in and the
  // file is known to load. false with *pError on failure.
  bool Write(const std::string& kPath, std::string* pError = nullptr) const;

 private:
  DeskMonitor& Place(DeskMonitor monitor);

  Desk mDesk;
};

}  // namespace simdesk
