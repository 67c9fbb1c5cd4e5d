#pragma once

// The service's one display manager: the cached list of hub-attached displays, named by
// the serial number their scaler reports, and every operation on one of them through the
// hub wrapper. The callers hold Mutex() around each operation; a firmware update holds it
// for its whole run while a worker thread writes and the calling thread reports progress.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/IpcVcpJob.h"
#include "hubwarden/ChipgateModule.h"
#include "hubwarden/CvnWrapper.h"

namespace platform {
class Clock;
class Sleeper;
}  // namespace platform

namespace hubwarden {

struct HubDisplayRecord {
  std::vector<std::uint8_t> edid;  // always empty here
  std::wstring modelName;          // always empty here
  std::wstring serialNumber;
};

using ProgressSink = std::function<void(float)>;

struct ScalerUpdateArguments {
  std::string file;
  std::uint32_t wpAddr = 0;
  std::uint32_t ppAddr = 0;
  std::uint32_t userFlagAddr = 0;
  std::vector<std::uint8_t> userFlagData;
  std::uint16_t startBank = 0;
  std::uint8_t controlBit = 0;
};

class CVQ_SCALAR_CVX_HUB {
 public:
  // Builds the first list under the mutex. kClock gives the refresh time, kSleeper every
  // wait (transfers, retries, progress interval).
  CVQ_SCALAR_CVX_HUB(ChipgateLoader loader, const platform::Clock& kClock, platform::Sleeper& sleeper);
  ~CVQ_SCALAR_CVX_HUB();
  CVQ_SCALAR_CVX_HUB(const CVQ_SCALAR_CVX_HUB&) = delete;
  CVQ_SCALAR_CVX_HUB& operator=(const CVQ_SCALAR_CVX_HUB&) = delete;

  std::mutex& Mutex() { return mMutex; }

  void UpdateList();
  std::vector<HubDisplayRecord> GetDisplayEDIDInfo();
  std::vector<HubDisplayRecord> GetDisplayEDID();
  int GetMatchIndex(const HubDisplayRecord& kKey);

  int GetCapabilityString(const HubDisplayRecord& kKey, std::string& capabilities);
  // job.check is 0 or 1 (services::JobFromCaller).
  int ProcessVCP(const HubDisplayRecord& kKey, services::IpcVcpJob& job);
  int GetScalerVersion(const HubDisplayRecord& kKey, std::string& version);
  int GetHubVersion(const HubDisplayRecord& kKey, std::string& version);
  int WriteArray(const HubDisplayRecord& kKey, std::vector<std::uint8_t> body, int delayMs);
  int WriteAndReadArray(const HubDisplayRecord& kKey, std::vector<std::uint8_t> body,
                        std::vector<std::uint8_t>& reply, int delayMs);

  int UpdateScalerFirmware(const HubDisplayRecord& kKey, const ScalerUpdateArguments& kArguments,
                           const ProgressSink& kProgress);
  int UpdateHubFirmware(const HubDisplayRecord& kKey, const std::string& kFile,
                        const ProgressSink& kProgress);

 private:
  // Runs kWrite on a worker while this thread reports progress every interval; 0 or -9.
  int RunUpdate(const char* kTag, const std::function<bool(std::atomic<float>*)>& kWrite,
                const ProgressSink& kProgress);
  // The index an update may write to: -1 when no display or more than one has the key.
  int UpdateTarget(const char* kTag, const HubDisplayRecord& kKey);
  std::uint64_t NowMs() const;

  const int mProgressIntervalMs = 100;
  const float mFinalProgress = 1.0f;
  const std::uint64_t mRefreshIntervalMs = 500;
  ChipgateLoader mLoader;
  const platform::Clock& mClock;
  platform::Sleeper& mSleeper;
  std::unique_ptr<CvnWrapper> mWrapper;
  std::vector<HubDisplayRecord> mDisplays;
  std::uint64_t mLastRefreshMs = 0;
  // A clock that starts near 1970 (tests) must not skip the first refresh.
  bool mRefreshed = false;
  std::mutex mMutex;
};

}  // namespace hubwarden
