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
