#pragma once

// One physical monitor of the display list: the array of physical monitors of its display
// monitor (shared by every entry made from that display monitor, released once when the
// last of them goes) and the display path it matched.

#include <cstdint>
#include <memory>
#include <vector>

#include "portwarden/DisplaySystem.h"
#include "portwarden/MonitorIdentity.h"

namespace portwarden {

class PhysicalMonitorArray {
 public:
  PhysicalMonitorArray(DisplaySystem& system, std::vector<PhysicalMonitor> monitors)
      : mSystem(system), mMonitors(std::move(monitors)) {}
  ~PhysicalMonitorArray() {
    for (const PhysicalMonitor& kMonitor : mMonitors) mSystem.DestroyPhysicalMonitor(kMonitor.handle);
  }
  PhysicalMonitorArray(const PhysicalMonitorArray&) = delete;
  PhysicalMonitorArray& operator=(const PhysicalMonitorArray&) = delete;

  const std::vector<PhysicalMonitor>& Monitors() const { return mMonitors; }

 private:
  DisplaySystem& mSystem;
  std::vector<PhysicalMonitor> mMonitors;
};

struct PhysicalMonitorEntry {
  std::uint32_t monitor_count = 0;
  std::shared_ptr<PhysicalMonitorArray> monitors;
  MonitorIdentity identity;
};

}  // namespace portwarden
