/*
 * Keeps a list of displays read from the CvnWrapper, each known only by its trimmed serial number,
 * and runs every display operation through that wrapper. UpdateList rebuilds the wrapper and the
 * list at most once per mRefreshIntervalMs. Each operation looks its display up in the cached list
 * with GetMatchIndex and turns the wrapper's bool or 0/-2 result into a ServiceResult code. Every
 * step is logged under a "[CVQ_SCALAR_CVX_HUB name]" tag built by Line.
 */
#include "hubwarden/CVQ_SCALAR_CVX_HUB.h"

#include <chrono>

#include "clock/Clock.h"
#include "clock/Sleeper.h"
#include "common/HexValue.h"
#include "common/Logger.h"
#include "common/QuotedText.h"
#include "common/ServiceResult.h"

namespace hubwarden {

using services::Logger;
using services::ServiceResult;

namespace {

// Removes trailing spaces, tabs, CR and LF, so L"AB12  \r\n" becomes L"AB12".
std::wstring TrimTrailingSpace(std::wstring text) {
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\n' ||
                           text.back() == L'\r')) {
    text.pop_back();
  }
  return text;
}

std::string Line(const char* kOperation, const char* kSuffix = nullptr) {
  std::string line = std::string("[CVQ_SCALAR_CVX_HUB ") + kOperation + "]";
  if (kSuffix) line += std::string(" ") + kSuffix;
  return line;
}

}  // namespace

CVQ_SCALAR_CVX_HUB::CVQ_SCALAR_CVX_HUB(ChipgateLoader loader, const platform::Clock& kClock,
                                       platform::Sleeper& sleeper)
    : mLoader(std::move(loader)), mClock(kClock), mSleeper(sleeper) {
  // Built under the manager's own mutex. mRefreshed is still false here, so UpdateList always
  // reads the first list.
  std::lock_guard<std::mutex> lock(mMutex);
  mWrapper = std::make_unique<CvnWrapper>(mLoader, mSleeper);
  UpdateList();
}

CVQ_SCALAR_CVX_HUB::~CVQ_SCALAR_CVX_HUB() = default;

std::uint64_t CVQ_SCALAR_CVX_HUB::NowMs() const {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        mClock.WallNow().time_since_epoch())
                                        .count());
}

void CVQ_SCALAR_CVX_HUB::UpdateList() {
  Logger::Write(Line("UpdateList"));
  const std::uint64_t kNow = NowMs();
  // With a 500 ms interval, a call 300 ms after the last refresh keeps the old list and one 501 ms
  // after rebuilds it. The difference is unsigned, so a clock that went back gives a huge value
  // and also rebuilds.
  if (mRefreshed && kNow - mLastRefreshMs <= mRefreshIntervalMs) {
    Logger::Write(Line("UpdateList", "Last call is within"), mRefreshIntervalMs, "ms, return");
    return;
  }
  // The old wrapper unloads Chipgate before the new one loads it.
  mWrapper.reset();
  // mLastRefreshMs is read again after the list is built, so the interval counts from the end of
  // the refresh.
  mWrapper = std::make_unique<CvnWrapper>(mLoader, mSleeper);
  mDisplays = GetDisplayEDIDInfo();
  mLastRefreshMs = NowMs();
  mRefreshed = true;
}

std::vector<HubDisplayRecord> CVQ_SCALAR_CVX_HUB::GetDisplayEDIDInfo() {
  Logger::Write(Line("GetDisplayEDIDInfo"));
  std::vector<HubDisplayRecord> displays;
  // Device indexes 0 to GetDeviceNum()-1 give one record each, in order, so a record's position in
  // mDisplays is the wrapper's index for that display.
  const int kCount = mWrapper->GetDeviceNum();
  for (int i = 0; i < kCount; ++i) {
    std::wstring serial;
    mWrapper->GetDeviceSn(i, serial);
    // The untrimmed serial is logged in quotes so that trailing blanks stay visible.
    Logger::Write(Line("GetDisplayEDIDInfo", "Before trimming, sn ="), services::QuotedText{serial, "\""});
    HubDisplayRecord record;
    record.serialNumber = TrimTrailingSpace(serial);
    displays.push_back(std::move(record));
  }
  return displays;
}

std::vector<HubDisplayRecord> CVQ_SCALAR_CVX_HUB::GetDisplayEDID() {
  Logger::Write(Line("GetDisplayEDID"));
  return mDisplays;
}

// Records built by GetDisplayEDIDInfo have an empty model name, so a key matches only when its
// model name is empty and its serial equals the trimmed serial. The loop has no break, so the last
// match wins: two displays with one serial give the higher index.
int CVQ_SCALAR_CVX_HUB::GetMatchIndex(const HubDisplayRecord& kKey) {
  Logger::Write(Line("GetMatchIndex", "model name ="), kKey.modelName, ", sn =", kKey.serialNumber);
  int index = -1;
  for (std::size_t i = 0; i < mDisplays.size(); ++i) {
    if (mDisplays[i].modelName == kKey.modelName && mDisplays[i].serialNumber == kKey.serialNumber) {
      index = static_cast<int>(i);
    }
  }
  Logger::Write(Line("GetMatchIndex", "index ="), index);
  return index;
}

namespace {

// The shape of every display operation with a bool result: not found -2, failed -6.
template <typename Operation>
int BoolOperation(CVQ_SCALAR_CVX_HUB& manager, const char* kName, const HubDisplayRecord& kKey,
                  const Operation& kOperation) {
  Logger::Write(Line(kName));
  const int kIndex = manager.GetMatchIndex(kKey);
  if (kIndex < 0) {
    Logger::Write(Line(kName, "m_n_err_target_display_not_exist"));
    return ServiceResult::kTargetDisplayNotExist;
  }
  if (!kOperation(kIndex)) {
    Logger::Write(Line(kName, "m_n_err_command_fail"));
    return ServiceResult::kCommandFail;
  }
  return ServiceResult::kOk;
}

}  // namespace

int CVQ_SCALAR_CVX_HUB::GetCapabilityString(const HubDisplayRecord& kKey, std::string& capabilities) {
  return BoolOperation(*this, "GetCapabilityString", kKey,
                       [&](int index) { return mWrapper->GetCapabilityString(index, capabilities); });
}

int CVQ_SCALAR_CVX_HUB::GetScalerVersion(const HubDisplayRecord& kKey, std::string& version) {
  return BoolOperation(*this, "GetScalerVersion", kKey,
                       [&](int index) { return mWrapper->GetScalerVersion(index, version); });
}

int CVQ_SCALAR_CVX_HUB::GetHubVersion(const HubDisplayRecord& kKey, std::string& version) {
  return BoolOperation(*this, "GetHubVersion", kKey,
                       [&](int index) { return mWrapper->GetHubVersion(index, version); });
}

int CVQ_SCALAR_CVX_HUB::WriteArray(const HubDisplayRecord& kKey, std::vector<std::uint8_t> body,
                                   int delayMs) {
  return BoolOperation(*this, "WriteArray", kKey,
                       [&](int index) { return mWrapper->WriteArray(index, std::move(body), delayMs); });
}

int CVQ_SCALAR_CVX_HUB::WriteAndReadArray(const HubDisplayRecord& kKey, std::vector<std::uint8_t> body,
                                          std::vector<std::uint8_t>& reply, int delayMs) {
  Logger::Write(Line("WriteAndReadArray"));
  const int kIndex = GetMatchIndex(kKey);
  if (kIndex < 0) {
    Logger::Write(Line("WriteAndReadArray", "m_n_err_target_display_not_exist"));
    return ServiceResult::kTargetDisplayNotExist;
  }
  // 0 means success and -2 a busy scaler; any other value is reported as a command failure.
  const int kResult = mWrapper->WriteAndReadArray(kIndex, std::move(body), reply, delayMs);
  if (kResult == 0) return ServiceResult::kOk;
  if (kResult == -2) {
    Logger::Write(Line("WriteAndReadArray", "m_n_err_scaler_busy"));
    return ServiceResult::kScalerBusy;
  }
  Logger::Write(Line("WriteAndReadArray", "m_n_err_command_fail"));
  return ServiceResult::kCommandFail;
}

int CVQ_SCALAR_CVX_HUB::ProcessVCP(const HubDisplayRecord& kKey, services::IpcVcpJob& job) {
  Logger::Write(Line("ProcessVCP"));
  const int kIndex = GetMatchIndex(kKey);
  if (kIndex < 0) {
    Logger::Write(Line("ProcessVCP", "m_n_err_target_display_not_exist"));
    return ServiceResult::kTargetDisplayNotExist;
  }
  // Operation 0 reads: value and maximum go in as starting values and are copied back only on
  // success. Any other operation writes job.value.
  if (job.operation == 0) {
    int current = job.value;
    int maximum = job.maximum;
    const int kRead = mWrapper->GetVCP(kIndex, job.vcpCode, current, maximum);
    if (kRead == 0) {
      job.value = current;
      job.maximum = maximum;
      return ServiceResult::kOk;
    }
    if (kRead == -2) {
      Logger::Write(Line("ProcessVCP", "m_n_err_scaler_busy"));
      return ServiceResult::kScalerBusy;
    }
    Logger::Write(Line("ProcessVCP", "m_n_err_command_fail"));
    return ServiceResult::kCommandFail;
  }
  const bool kWritten = mWrapper->SetVCP(kIndex, job.vcpCode, job.value);
  if (!job.check) {
    if (kWritten) return ServiceResult::kOk;
    Logger::Write(Line("ProcessVCP", "m_n_err_command_fail"));
    return ServiceResult::kCommandFail;
  }
  // With check, a failed first write is only logged; the loop still reads back and writes again.
  if (!kWritten) Logger::Write(Line("ProcessVCP", "m_n_err_command_fail"));
  Logger::Write(Line("ProcessVCP", "retry count ="), job.retryCount);
  // The loop runs retryCount-1 times. With retryCount 3 it twice waits retryInterval ms, reads
  // checkVcpCode, returns kOk if the reading equals value, and otherwise writes again. A failed
  // read skips the comparison but still writes.
  for (int attempt = 1; attempt < job.retryCount; ++attempt) {
    if (job.retryInterval > 0) mSleeper.SleepFor(std::chrono::milliseconds(job.retryInterval));
    int current = 0;
    int maximum = 0;
    if (mWrapper->GetVCP(kIndex, job.checkVcpCode, current, maximum) == 0) {
      if (current == job.value) return ServiceResult::kOk;
      Logger::Write(Line("ProcessVCP", "Value mismatch, got"),
                    services::HexValue::VcpValue(static_cast<std::uint32_t>(current)), "instead");
    }
    Logger::Write(Line("ProcessVCP", "Retry attempt"), "true");
    mWrapper->SetVCP(kIndex, job.vcpCode, job.value);
  }
  return ServiceResult::kCommandFail;
}

}  // namespace hubwarden
