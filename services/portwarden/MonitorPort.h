#pragma once

// Portwarden's manager object: the displays the system drives (one entry per physical
// monitor that matched an active display path) and the work done on them for clients.
// Clients name a display by model name and serial number.
//
// Capability and VCP work uses the list cached by the last UpdateList (rebuilt at most
// once per 500 ms); rotation and brightness enumerate the displays afresh. Every operation
// expects the caller to hold Mutex().

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/IpcVcpJob.h"
#include "portwarden/DisplaySystem.h"
#include "portwarden/MonitorIdentity.h"
#include "portwarden/PhysicalMonitorEntry.h"

namespace platform {
class Clock;
class Sleeper;
}  // namespace platform

namespace portwarden {

class MonitorPort {
 public:
  static constexpr std::uint32_t kCapabilityPauseMs = 50;
  static constexpr int kCapabilityAttempts = 5;
  static constexpr std::uint32_t kFallbackCapabilityLength = 260;
  // A longer reported length is taken as this: no capability string comes near it.
  static constexpr std::uint32_t kMaxCapabilityLength = 64 * 1024;
  static constexpr std::uint64_t kListThrottleMs = 500;
  static constexpr std::size_t kRegistryEdidBuffer = 512;

  // Builds the first list (under the mutex).
  MonitorPort(DisplaySystem& system, const platform::Clock& kClock, platform::Sleeper& sleeper);
  ~MonitorPort();
  MonitorPort(const MonitorPort&) = delete;
  MonitorPort& operator=(const MonitorPort&) = delete;

  std::mutex& Mutex() { return mMutex; }

  // The display list (callers hold Mutex()).
  std::vector<MonitorIdentity> EnumDisplayDevicesEDID();
  void UpdateList();
  std::vector<MonitorIdentity> GetDisplayEDID() const;
  int GetMatchIndex(const std::wstring& kModel, const std::wstring& kSerial) const;
  std::wstring GetMatchDeviceName(const std::wstring& kModel, const std::wstring& kSerial);
  // 0 (no handle) when the index is out of range.
  std::uintptr_t GetHandleByIndex(int index) const;
  // The fallback EDID reader for a monitor device id MONITOR\<hw>\<class>\<n>.
  bool EDIDCapturerWin(const std::string& kDeviceId, std::vector<std::uint8_t>* pEdid);

  // Monitor operations: results 0, -1, -2, -6 (ServiceResult).
  int GetCapabilityString(const MonitorIdentity& kDisplay, std::string* pText);
  int ProcessVCP(services::IpcVcpJob& job, const MonitorIdentity& kDisplay);
  int GetMonitorRotation(const MonitorIdentity& kDisplay, std::int32_t* pAngle);
  int SetMonitorRotation(std::int32_t angle, const MonitorIdentity& kDisplay);
  int SetMonitorBrightness(std::int32_t level, const MonitorIdentity& kDisplay);

  std::size_t EntryCount() const { return mList.size(); }

 private:
  std::uint64_t NowMs() const;
  std::vector<std::uint8_t> ReadEdid(const DisplayPathInfo& kPath, const std::wstring& kKey);
  void Sleep(std::int32_t milliseconds);

  DisplaySystem& mSystem;
  const platform::Clock& mClock;
  platform::Sleeper& mSleeper;
  std::vector<PhysicalMonitorEntry> mList;
  std::mutex mMutex;
  std::uint64_t mLastRebuildMs = 0;
};

}  // namespace portwarden
