// The monitor operations of MonitorPort: capability string, VCP get and set, rotation and
// panel brightness.

#include <cstdio>

#include "clock/Sleeper.h"
#include "common/Logger.h"
#include "common/ServiceResult.h"
#include "portwarden/MonitorPort.h"
#include "text/TextConvert.h"

namespace portwarden {

using services::HexValue;
using services::Logger;
using services::ServiceResult;

int MonitorPort::GetCapabilityString(const MonitorIdentity& kDisplay, std::string* pText) {
  Logger::Write("[MonitorPort GetCapabilityString]");
  // The display is looked up in the cached list, so it must be in the last UpdateList; no entry
  // gives kTargetDisplayNotExist.
  const int kIndex = GetMatchIndex(kDisplay.modelName, kDisplay.serialNumber);
  if (kIndex < 0) {
    Logger::Write("[MonitorPort GetCapabilityString] m_n_err_target_display_not_exist");
    return ServiceResult::kTargetDisplayNotExist;
  }

  std::uint32_t length = 0;
  int failures = 0;
  // Asks for the length up to five times, looking the handle up again each time and pausing 50 ms
  // after each failure; after the fifth failure, 250 ms in, length 260 is used instead of giving
  // up.
  while (!mSystem.CapabilitiesStringLength(GetHandleByIndex(kIndex), &length)) {
    ++failures;
    Logger::Write("[MonitorPort GetCapabilityString] call GetCapabilitiesStringLength, retry_count =",
                  failures);
    mSleeper.SleepFor(std::chrono::milliseconds(kCapabilityPauseMs));
    if (failures >= kCapabilityAttempts) {
      length = kFallbackCapabilityLength;
      break;
    }
  }
  // The device's word is not trusted with the allocation: 0xFFFFFFFF + 1 would be 0.
  if (length > kMaxCapabilityLength) length = kMaxCapabilityLength;

  // The zeroed extra byte keeps the text NUL-terminated even when the reply fills all length
  // bytes.
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  // A failed request returns kSystemCallFailed and leaves pText as it was.
  if (!mSystem.CapabilitiesRequestAndReply(GetHandleByIndex(kIndex), buffer.data(), length)) {
    Logger::Write(
        "[MonitorPort GetCapabilityString] CapabilitiesRequestAndCapabilitiesReply failed, status code =",
        mSystem.LastError());
    return ServiceResult::kSystemCallFailed;
  }
  *pText = std::string(buffer.data());  // up to the first NUL; the buffer always has one
  Logger::Write("[MonitorPort GetCapabilityString] capability string =", *pText);
  return ServiceResult::kOk;
}

int MonitorPort::ProcessVCP(services::IpcVcpJob& job, const MonitorIdentity& kDisplay) {
  static const char kTag[] = "[MonitorPort ProcessVCP]";
  // Any nonzero check flag turns on read-back verification and retries for a set.
  const bool kCheck = job.check != 0;
  // Operation 0 is a get; every other value is handled as a set.
  if (job.operation == 0) {
    Logger::Write("[MonitorPort ProcessVCP] Get VCP, vcp code =", HexValue::VcpCode(job.vcpCode));
  } else {
    Logger::Write("[MonitorPort ProcessVCP] Set VCP, vcp code =", HexValue::VcpCode(job.vcpCode),
                  ", value =", HexValue::VcpValue(static_cast<std::uint32_t>(job.value)),
                  ", check =", kCheck ? "true" : "false", ", retry interval =", job.retryInterval,
                  ", retry count =", job.retryCount, ", check vcp code =",
                  HexValue::VcpCode(job.checkVcpCode));
  }
  const int kIndex = GetMatchIndex(kDisplay.modelName, kDisplay.serialNumber);
  if (kIndex < 0) {
    Logger::Write(kTag, "m_n_err_target_display_not_exist");
    return ServiceResult::kTargetDisplayNotExist;
  }
  // kEntry stays in use until the final printf, which reads its pathIndex.
  const PhysicalMonitorEntry& kEntry = mList[static_cast<std::size_t>(kIndex)];
  const std::uintptr_t kHandle =
      kEntry.monitors->Monitors()[static_cast<std::size_t>(kEntry.identity.pathIndex)].handle;

  // Starts as kCommandFail, so every path that never confirms success returns it.
  int result = ServiceResult::kCommandFail;
  if (job.operation == 0) {
    std::uint32_t current = 0;
    std::uint32_t maximum = 0;
    if (mSystem.GetVcpFeature(kHandle, job.vcpCode, &current, &maximum)) {
      // On success the job carries the current and maximum values back to the caller as signed
      // numbers.
      job.value = static_cast<std::int32_t>(current);
      job.maximum = static_cast<std::int32_t>(maximum);
      Logger::Write("[MonitorPort ProcessVCP] value =", HexValue::VcpValue(current), ", maximum =",
                    HexValue::VcpValue(maximum));
      result = ServiceResult::kOk;
    } else {
      Logger::Write("[MonitorPort ProcessVCP] GetVCPFeatureAndVCPFeatureReply failed, m_n_err_command_fail");
    }
  } else {
    // Without check there is one attempt; with check there are retryCount + 1, e.g. retryCount 2
    // gives attempts 0, 1 and 2, and a negative count gives none and kCommandFail.
    const std::int32_t kLast = kCheck ? job.retryCount : 0;
    for (std::int32_t attempt = 0; attempt <= kLast; ++attempt) {
      if (!mSystem.SetVcpFeature(kHandle, job.vcpCode, static_cast<std::uint32_t>(job.value))) {
        Logger::Write(kTag, "SetVCPFeature failed");
        // An unchecked set stops at its first failure; a checked one goes on to the next attempt.
        if (!kCheck) break;
      } else {
        // Waits retryInterval after a successful set, even an unchecked one, before anything else.
        Sleep(job.retryInterval);
        if (!kCheck) {
          result = ServiceResult::kOk;
          break;
        }
        std::uint32_t current = 0;
        std::uint32_t maximum = 0;
        // Verification reads checkVcpCode, which can differ from the code just set, and compares
        // it with the value written.
        if (mSystem.GetVcpFeature(kHandle, job.checkVcpCode, &current, &maximum)) {
          if (static_cast<std::int32_t>(current) == job.value) {
            result = ServiceResult::kOk;
            break;
          }
          Logger::Write("[MonitorPort ProcessVCP] value mismatch, got", HexValue::VcpValue(current),
                        "instead");
        } else {
          Logger::Write(kTag, "GetVCPFeatureAndVCPFeatureReply failed");
        }
      }
      // Waits between attempts but not after the last, so a set that fails verification waits
      // twice before retrying: after the set and here.
      if (attempt != kLast) {
        Logger::Write("[MonitorPort ProcessVCP] retry count =", attempt);
        Sleep(job.retryInterval);
      }
    }
  }
  // The summary goes to stdout for gets and sets alike; for a set, value is the requested value.
  std::printf("ProcessVCP model_name = %s, sn = %s, vcp = %d, ret = %d, value = %d, max = %d, "
              "path index = %d, check = %d\n",
              platform::WideToUtf8(kDisplay.modelName).c_str(),
              platform::WideToUtf8(kDisplay.serialNumber).c_str(), job.vcpCode, result, job.value,
              job.maximum, kEntry.identity.pathIndex, kCheck ? 1 : 0);
  std::fflush(stdout);
  return result;
}

int MonitorPort::GetMonitorRotation(const MonitorIdentity& kDisplay, std::int32_t* pAngle) {
  Logger::Write("[MonitorPort GetMonitorRotation]");
  // Rotation finds the device by enumerating the paths afresh rather than through the cached list.
  const std::wstring kDevice = GetMatchDeviceName(kDisplay.modelName, kDisplay.serialNumber);
  if (kDevice.empty()) {
    Logger::Write("[MonitorPort GetMonitorRotation] m_n_err_target_display_not_exist");
    return ServiceResult::kTargetDisplayNotExist;
  }
  DisplaySettings settings;
  if (!mSystem.ReadRegistryDisplaySettings(kDevice, &settings)) {
    Logger::Write("[MonitorPort GetMonitorRotation] EnumDisplaySettings failed");
    return ServiceResult::kSystemCallFailed;
  }
  *pAngle = static_cast<std::int32_t>(settings.orientation);
  Logger::Write("[MonitorPort GetMonitorRotation] angle =", *pAngle);
  return ServiceResult::kOk;
}

int MonitorPort::SetMonitorRotation(std::int32_t angle, const MonitorIdentity& kDisplay) {
  Logger::Write("[MonitorPort SetMonitorRotation]");
  // Only the four orientations exist; anything else would be stored as a broken setting.
  if (angle < 0 || angle > 3) {
    Logger::Write("[MonitorPort SetMonitorRotation] invalid angle =", angle);
    return ServiceResult::kSystemCallFailed;
  }
  const std::wstring kDevice = GetMatchDeviceName(kDisplay.modelName, kDisplay.serialNumber);
  if (kDevice.empty()) {
    Logger::Write("[MonitorPort SetMonitorRotation] m_n_err_target_display_not_exist");
    return ServiceResult::kTargetDisplayNotExist;
  }
  DisplaySettings settings;
  if (!mSystem.ReadRegistryDisplaySettings(kDevice, &settings)) {
    Logger::Write("[MonitorPort SetMonitorRotation] EnumDisplaySettings failed");
    return ServiceResult::kSystemCallFailed;
  }
  // Moving between landscape (0, 2) and portrait (1, 3) swaps width and height, e.g. 1920x1080 at
  // 0 becomes 1080x1920 at 1, while 0 to 2 keeps the size; a stored orientation above 3 never
  // swaps.
  const bool kPortraitNow = settings.orientation == 1 || settings.orientation == 3;
  const bool kPortraitNext = angle == 1 || angle == 3;
  if (kPortraitNow != kPortraitNext && settings.orientation <= 3) {
    std::swap(settings.pixelWidth, settings.pixelHeight);
  }
  settings.orientation = static_cast<std::uint32_t>(angle);
  // Only orientation, width and height are marked as changed, so the device's other settings are
  // left alone.
  settings.fields = DisplaySystem::kFieldOrientation | DisplaySystem::kFieldPixelWidth |
                    DisplaySystem::kFieldPixelHeight;
  if (!mSystem.ChangeDisplaySettings(kDevice, settings)) {
    Logger::Write("[MonitorPort SetMonitorRotation] ChangeDisplaySettingsEx fail");
    return ServiceResult::kSystemCallFailed;
  }
  return ServiceResult::kOk;
}

int MonitorPort::SetMonitorBrightness(std::int32_t level, const MonitorIdentity& kDisplay) {
  Logger::Write("[MonitorPort SetMonitorBrightness]");
  // This only checks that the display exists; the brightness goes to the built-in panel device
  // whichever display was named.
  if (GetMatchDeviceName(kDisplay.modelName, kDisplay.serialNumber).empty()) {
    Logger::Write("[MonitorPort SetMonitorBrightness] m_n_err_target_display_not_exist");
    return ServiceResult::kTargetDisplayNotExist;
  }
  static const wchar_t kPanel[] = L"\\\\.\\LCD";
  std::uintptr_t panel = 0;
  if (!mSystem.OpenPanel(kPanel, &panel)) {
    Logger::Write("[MonitorPort SetMonitorBrightness] CreateFile",
                  L"\"" + std::wstring(kPanel) + L"\"", "failed, status code =", mSystem.LastError());
    return ServiceResult::kSystemCallFailed;
  }
  // Only the low byte of level is used, e.g. 300 becomes 44, and the same value goes to AC and DC
  // with policy 0.
  const auto kLevel = static_cast<std::uint8_t>(level & 0xFF);
  int result = ServiceResult::kOk;
  if (!mSystem.SetPanelBrightness(panel, 0, kLevel, kLevel)) {
    Logger::Write("[MonitorPort SetMonitorBrightness] DeviceIoControl failed, status code =",
                  mSystem.LastError());
    result = ServiceResult::kSystemCallFailed;
  }
  // The panel is closed whether the brightness call succeeded or not.
  mSystem.ClosePanel(panel);
  return result;
}

}  // namespace portwarden
