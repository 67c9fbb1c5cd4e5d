/*
 * Turns each request on one monitor into a single DeskFile::Update transaction. Transfer finds the
 * monitor in the locked copy and, for DDC calls, applies the no-answer and busy switches. It then
 * runs the call's own operation and journals one line. Each operation reads or changes the monitor
 * in that copy. It sets changed only when the file must be rewritten: when a fault count was
 * consumed or a VCP value was stored.
 */
#include "desk/DeskChannel.h"

#include <cstdio>

namespace simdesk {
namespace {

// A "fails N times" switch: true when this transfer fails; counts down when N > 0.
bool ConsumeFailure(int& count, bool& changed) {
  // Worked: a count of 2 fails this transfer, leaves 1 and sets changed, so the file is rewritten.
  // At 0 the transfer proceeds. A negative count fails every time without being touched, so it
  // causes no rewrite.
  if (count == 0) return false;
  if (count > 0) {
    --count;
    changed = true;
  }
  return true;
}

std::string Hex(uint32_t value, int digits) {
  char text[16];
  // The width comes from digits: Hex(0x10, 2) gives "0x10", and a value wider than digits is
  // printed in full.
  std::snprintf(text, sizeof(text), "0x%0*X", digits, value);
  return text;
}

}  // namespace

DeskChannel::DeskChannel(DeskFile file, std::string monitorId)
    : mFile(std::move(file)), mMonitorId(std::move(monitorId)) {}

const char* DeskChannel::StatusName(DeskStatus status) {
  switch (status) {
    case DeskStatus::Ok: return "ok";
    case DeskStatus::NoDesk: return "no-desk";
    case DeskStatus::NoMonitor: return "no-monitor";
    case DeskStatus::NoAnswer: return "no-answer";
    case DeskStatus::Busy: return "busy";
    case DeskStatus::Unsupported: return "unsupported";
    case DeskStatus::Failed: return "failed";
  }
  return "?";
}

DeskStatus DeskChannel::Transfer(const std::string& kName, bool ddc,
                                 const Operation& kOperation) const {
  // Stays NoDesk when Update fails before running the lambda, for example with no path, a lock
  // failure or an unreadable desk.
  DeskStatus status = DeskStatus::NoDesk;
  const bool done = mFile.Update(
      [&](Desk& desk, std::vector<std::string>& journal) {
        bool changed = false;
        std::string args;
        std::string result;
        DeskMonitor* monitor = desk.FindMonitor(mMonitorId);
        if (monitor == nullptr) {
          status = DeskStatus::NoMonitor;
        } else if (ddc && (!monitor->videoPort || !monitor->active || monitor->faults.noDdcAnswer)) {
          status = DeskStatus::NoAnswer;
        } else if (ddc && monitor->faults.busy) {
          status = DeskStatus::Busy;
        } else {
          status = kOperation(*monitor, changed, args, result);
        }
        // A line is journaled for NoMonitor, NoAnswer and Busy too, e.g. "vcp-set left 0x10 75 ->
        // busy".
        std::string line = kName + " " + mMonitorId;
        if (!args.empty()) line += " " + args;
        line += std::string(" -> ") + StatusName(status);
        if (!result.empty()) line += " " + result;
        journal.push_back(line);
        return changed;
      },
      nullptr);
  // Update also returns false when the change asked for a rewrite that failed. The lambda's status
  // is then dropped, NoDesk is returned and no journal line is appended.
  return done ? status : DeskStatus::NoDesk;
}

DeskStatus DeskChannel::CapabilityLength(uint32_t& length) const {
  return Transfer("cap-length", true, [&](DeskMonitor& m, bool& changed, std::string&,
                                          std::string& result) {
    if (ConsumeFailure(m.faults.capLengthFailures, changed)) return DeskStatus::Failed;
    // Counts the NUL terminator: a capabilities text of "abc" gives 4, and an empty one gives 1.
    length = static_cast<uint32_t>(m.capabilities.size() + 1);
    result = std::to_string(length);
    return DeskStatus::Ok;
  });
}

DeskStatus DeskChannel::Capabilities(std::string& text) const {
  return Transfer("cap-string", true, [&](DeskMonitor& m, bool&, std::string&, std::string&) {
    // A plain flag rather than a count, so it never consumes anything and never causes a rewrite.
    if (m.faults.capStringFails) return DeskStatus::Failed;
    text = m.capabilities;
    return DeskStatus::Ok;
  });
}

DeskStatus DeskChannel::ReadVcp(uint8_t code, DeskMonitor::Vcp& value) const {
  return Transfer("vcp-get", true, [&](DeskMonitor& m, bool& changed, std::string& args,
                                       std::string& result) {
    args = Hex(code, 2);
    if (ConsumeFailure(m.faults.vcpReadFailures, changed)) return DeskStatus::Failed;
    const auto it = m.vcp.find(code);
    if (it == m.vcp.end()) return DeskStatus::Unsupported;
    value = it->second;
    result = std::to_string(value.current) + "/" + std::to_string(value.maximum);
    return DeskStatus::Ok;
  });
}

DeskStatus DeskChannel::WriteVcp(uint8_t code, uint32_t value) const {
  return Transfer("vcp-set", true, [&](DeskMonitor& m, bool& changed, std::string& args,
                                       std::string& result) {
    args = Hex(code, 2) + " " + std::to_string(value);
    if (ConsumeFailure(m.faults.vcpWriteFailures, changed)) return DeskStatus::Failed;
    const auto it = m.vcp.find(code);
    if (it == m.vcp.end()) return DeskStatus::Unsupported;
    // Ignored writes answer Ok but leave current and changed as they are, so the file is not
    // rewritten.
    if (m.faults.vcpWritesIgnored) {
      result = "ignored";
      return DeskStatus::Ok;
    }
    it->second.current = value;
    changed = true;
    return DeskStatus::Ok;
  });
}

DeskStatus DeskChannel::RefreshRate(double& rate) const {
  return Transfer("refresh", false, [&](DeskMonitor& m, bool& changed, std::string&,
                                        std::string& result) {
    // Not a DDC transfer, so only this switch can make it fail. On success the journal gets the
    // rate with three decimals, e.g. 59.950.
    if (ConsumeFailure(m.faults.refreshZeroReads, changed)) {
      rate = 0.0;
      return DeskStatus::Failed;
    }
    rate = m.refreshRate;
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", rate);
    result = text;
    return DeskStatus::Ok;
  });
}

}  // namespace simdesk
