// osdisplay_vcp_writer <monitor number> <vcp code> <value>
// Writes the value through the physical monitor numbered in enumeration order (0 upward)
// of the desk named by ORBIS_SIM_DESK. Exit status 0 on success.

#include "osdisplay/DisplaySystem.h"

#include <cstdio>
#include <cstdlib>

// Sets one VCP feature on one physical monitor picked by its position across every display
// monitor. It parses the monitor number, code and value, then walks the display monitors in
// enumeration order. For each one it fetches the physical monitors, numbers them with a running
// count, writes through the matching handle and destroys each handle it fetched. Usage errors exit
// 2; a failed enumeration or write, or a number past the last monitor, exits 1.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: osdisplay_vcp_writer <monitor number> <vcp code> <value>\n");
    return 2;
  }
  // Base 0 takes decimal, 0x-prefixed hex or leading-0 octal; text that does not parse gives 0.
  const unsigned long wanted = std::strtoul(argv[1], nullptr, 0);
  const unsigned long code = std::strtoul(argv[2], nullptr, 0);
  const unsigned long value = std::strtoul(argv[3], nullptr, 0);
  const osdisplay::DisplaySystem system;
  std::vector<osdisplay::DisplayMonitorInfo> monitors;
  if (!system.EnumDisplayMonitors(monitors)) return 1;
  // The count runs across display monitors: with displays holding 1 and 2 physical monitors,
  // number 2 is the second monitor of the second display.
  unsigned long number = 0;
  for (const auto& kInfo : monitors) {
    uint32_t count = 0;
    // A display whose physical monitors cannot be counted or fetched adds nothing to the
    // numbering.
    if (!system.GetNumberOfPhysicalMonitors(kInfo.handle, count)) continue;
    std::vector<osdisplay::PhysicalMonitor> physical(count);
    if (!system.GetPhysicalMonitors(kInfo.handle, count, physical.data())) continue;
    bool ok = false;
    bool done = false;
    for (const auto& kMonitor : physical) {
      // The comparison uses the count before the increment, and the loop keeps going after a match
      // so later handles are still destroyed.
      if (number++ == wanted) {
        ok = system.SetVCPFeature(kMonitor.handle, static_cast<uint8_t>(code),
                                  static_cast<uint32_t>(value));
        done = true;
      }
      system.DestroyPhysicalMonitor(kMonitor.handle);
    }
    if (done) {
      if (!ok) std::fprintf(stderr, "SetVCPFeature failed: %u\n", osdisplay::DisplaySystem::LastError());
      return ok ? 0 : 1;
    }
  }
  // Reached when wanted is at or past the total count of physical monitors.
  std::fprintf(stderr, "no physical monitor %lu\n", wanted);
  return 1;
}
