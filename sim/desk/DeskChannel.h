#pragma once

// The DDC/CI link to one monitor of the desk, shared by every stand-in that talks to
// monitors. Each call is one transfer: one locked transaction on the desk file, the
// monitor's fault switches applied in this order (no answer, busy, the call's own switch),
// one journal line ("vcp-get left 0x10 -> ok 50/100").

#include "desk/DeskFile.h"
#include "desk/DeskMonitor.h"

#include <cstdint>
#include <functional>
#include <string>

namespace simdesk {

enum class DeskStatus {
  Ok,
  NoDesk,       // the desk file cannot be read or written
  NoMonitor,    // no monitor of that id on the desk
  NoAnswer,     // the monitor does not answer (switch, or not driven by a video port)
  Busy,         // the monitor answers busy
  Unsupported,  // the monitor lacks the VCP code
  Failed,       // an injected failure of this kind of transfer
};

class DeskChannel {
 public:
  DeskChannel(DeskFile file, std::string monitorId);

  const std::string& MonitorId() const { return mMonitorId; }

  // Length of the capability string including its terminating NUL.
  DeskStatus CapabilityLength(uint32_t& length) const;
  DeskStatus Capabilities(std::string& text) const;
  DeskStatus ReadVcp(uint8_t code, DeskMonitor::Vcp& value) const;
  DeskStatus WriteVcp(uint8_t code, uint32_t value) const;
  // The refresh rate the operating system reports; 0 with Failed under the zero switch.
  DeskStatus RefreshRate(double& rate) const;

  static const char* StatusName(DeskStatus status);

 private:
  // args and result are the journal line's texts before and after the status.
  using Operation = std::function<DeskStatus(DeskMonitor& monitor, bool& changed,
                                             std::string& args, std::string& result)>;
  DeskStatus Transfer(const std::string& kName, bool ddc, const Operation& kOperation) const;

  DeskFile mFile;
  std::string mMonitorId;
};

}  // namespace simdesk
