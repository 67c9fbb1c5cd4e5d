// The firmware updates of CVQ_SCALAR_CVX_HUB: the write runs on a worker thread while the
// calling thread, which holds the manager's mutex and serves the client's call, reports
// progress every interval and ends with the final value.

#include <chrono>
#include <system_error>
#include <thread>

#include "clock/Sleeper.h"
#include "common/Logger.h"
#include "common/ServiceResult.h"
#include "hubwarden/CVQ_SCALAR_CVX_HUB.h"

namespace hubwarden {

using services::Logger;
using services::ServiceResult;

// Returns -1, logged, when the key matches no display or more than one; otherwise it returns
// GetMatchIndex's index. GetMatchIndex keeps the last match, so only the count here catches
// duplicates.
int CVQ_SCALAR_CVX_HUB::UpdateTarget(const char* kTag, const HubDisplayRecord& kKey) {
  const int kIndex = GetMatchIndex(kKey);
  if (kIndex < 0) {
    Logger::Write(std::string(kTag) + " m_n_err_target_display_not_exist");
    return -1;
  }
  // Firmware must reach the one display meant: a key that names several is refused.
  int matches = 0;
  for (const HubDisplayRecord& kDisplay : mDisplays) {
    if (kDisplay.modelName == kKey.modelName && kDisplay.serialNumber == kKey.serialNumber) ++matches;
  }
  if (matches > 1) {
    Logger::Write(std::string(kTag) + " m_n_err_target_display_not_exist, displays with this sn =", matches);
    return -1;
  }
  return kIndex;
}

int CVQ_SCALAR_CVX_HUB::RunUpdate(const char* kTag, const std::function<bool(std::atomic<float>*)>& kWrite,
                                  const ProgressSink& kProgress) {
  // kWrite stores progress on the worker and this thread reads it. done tells the loop below to
  // stop.
  std::atomic<float> progress{0.0f};
  std::atomic<bool> done{false};
  int result = -1;
  std::thread worker;
  try {
    // The lambda captures these locals by reference. The join below keeps them alive until the
    // worker has finished.
    worker = std::thread([&] {
      const bool kOk = kWrite(&progress);
      done.exchange(true);
      result = kOk ? ServiceResult::kOk : ServiceResult::kFirmwareUpdateFailed;
    });
  } catch (const std::system_error& kError) {
    Logger::Write(std::string(kTag) + " Worker thread not started:", kError.what());
    return ServiceResult::kFirmwareUpdateFailed;
  }
  // Reports progress, then sleeps one interval. A write that ends before the first check gives
  // only the final report.
  while (!done.load()) {
    if (kProgress) kProgress(progress.load(std::memory_order_relaxed));
    mSleeper.SleepFor(std::chrono::milliseconds(mProgressIntervalMs));
  }
  worker.join();
  // After the join, the final value 1.0 is reported once, whatever the worker last stored.
  progress.store(mFinalProgress, std::memory_order_relaxed);
  if (kProgress) kProgress(progress.load(std::memory_order_relaxed));
  return result;
}

int CVQ_SCALAR_CVX_HUB::UpdateScalerFirmware(const HubDisplayRecord& kKey,
                                             const ScalerUpdateArguments& kArguments,
                                             const ProgressSink& kProgress) {
  static const char kTag[] = "[CVQ_SCALAR_CVX_HUB UpdateScalerFirmware]";
  Logger::Write(kTag);
  const int kIndex = UpdateTarget(kTag, kKey);
  if (kIndex < 0) return ServiceResult::kTargetDisplayNotExist;
  // The worker uses this wrapper by reference, so mWrapper must not be replaced before RunUpdate
  // returns.
  CvnWrapper& wrapper = *mWrapper;
  return RunUpdate(
      kTag,
      [&](std::atomic<float>* pProgress) {
        return wrapper.UpdateScaler(kIndex, kArguments.file, kArguments.wpAddr, kArguments.ppAddr,
                                    kArguments.userFlagAddr, kArguments.userFlagData,
                                    kArguments.startBank, kArguments.controlBit, pProgress);
      },
      kProgress);
}

int CVQ_SCALAR_CVX_HUB::UpdateHubFirmware(const HubDisplayRecord& kKey, const std::string& kFile,
                                          const ProgressSink& kProgress) {
  static const char kTag[] = "[CVQ_SCALAR_CVX_HUB UpdateHubFirmware]";
  Logger::Write(kTag);
  const int kIndex = UpdateTarget(kTag, kKey);
  if (kIndex < 0) return ServiceResult::kTargetDisplayNotExist;
  CvnWrapper& wrapper = *mWrapper;
  return RunUpdate(
      kTag, [&](std::atomic<float>* pProgress) { return wrapper.UpdateHub(kIndex, kFile, pProgress); },
      kProgress);
}

}  // namespace hubwarden
