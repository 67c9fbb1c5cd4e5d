/*
 * Drives the Chipgate hub library. The constructor loads the module through the loader, binds
 * every export by name and starts the library, and mLoaded then gates every other method.
 * GetDeviceNum fills mDevices with the USB 2 hubs, and every index argument refers to that last
 * listing, so it must run before any indexed call. Transfers use the single handle mHub that
 * OpenDevice sets and CloseDevice clears. Firmware progress comes back through static callbacks,
 * which reach the caller's atomic float through two global slots that are set only while one
 * update runs.
 */
#include "hubwarden/CvnWrapper.h"

#include <unistd.h>

#include <chrono>
#include <limits>

#include "clock/Sleeper.h"
#include "common/HexValue.h"
#include "common/Logger.h"
#include "text/TextConvert.h"

namespace hubwarden {

using services::Logger;

namespace {

// The most flag bytes a scaler write accepts.
constexpr std::size_t kMaxUserFlagBytes = 16;

// The progress value of the running scaler and hub update; null while none runs.
std::atomic<std::atomic<float>*> gScalerProgress{nullptr};
// Each slot holds one pointer, and storing a new one replaces the old, because the static
// callbacks carry no context of their own.
std::atomic<std::atomic<float>*> gHubProgress{nullptr};

// Maps a percent to 0..1, so 45 becomes 0.45; with no pointer in the slot the report is dropped.
void StoreProgress(const std::atomic<std::atomic<float>*>& kSlot, int percent) {
  std::atomic<float>* pProgress = kSlot.load();
  if (pProgress) pProgress->store(static_cast<float>(percent) / 100.0f, std::memory_order_relaxed);
}

// Strict UTF-8: the firmware path is passed on only when it decodes without a guess.
bool IsValidUtf8(const std::string& kText) {
  std::size_t i = 0;
  while (i < kText.size()) {
    const auto kLead = static_cast<unsigned char>(kText[i]);
    std::size_t extra;
    std::uint32_t point;
    if (kLead < 0x80) {
      ++i;
      continue;
    } else if ((kLead & 0xE0) == 0xC0) {
      extra = 1;
      point = kLead & 0x1F;
    } else if ((kLead & 0xF0) == 0xE0) {
      extra = 2;
      point = kLead & 0x0F;
    } else if ((kLead & 0xF8) == 0xF0) {
      extra = 3;
      point = kLead & 0x07;
    } else {
      return false;
    }
    // All the continuation bytes must lie inside the string, so a lead byte in the last position
    // or a sequence cut short is refused.
    if (i + extra >= kText.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto kNext = static_cast<unsigned char>(kText[i + k]);
      if ((kNext & 0xC0) != 0x80) return false;
      point = (point << 6) | (kNext & 0x3F);
    }
    // This is the smallest code point each length may encode, so overlong forms fail: C0 80
    // decodes to 0, which is below 0x80, while C3 A9 decodes to 0xE9 and passes.
    const std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (point < kMinimum[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

std::string Bool(bool value) { return value ? "true" : "false"; }

// The hub library takes lengths as 16-bit values; a longer buffer is refused, never cut.
bool FitsSixteenBits(std::size_t size) { return size <= std::numeric_limits<std::uint16_t>::max(); }

}  // namespace

CvnWrapper::CvnWrapper(const ChipgateLoader& kLoader, platform::Sleeper& sleeper)
    : mSleeper(sleeper) {
  Logger::Write("[CvnWrapper Init]");
  Logger::Write(::geteuid() == 0 ? "[CvnWrapper Init] Run with administrator privileges"
                                 : "[CvnWrapper Init] Run without administrator privileges");
  mLoaded = Start(kLoader);
  // On failure the exports are reset to null and the module is dropped, so no function pointer
  // outlives the library it came from.
  if (!mLoaded) {
    Logger::Write("[CvnWrapper Init] Init failed");
    mExports = Exports();
    mModule.reset();
  }
}

CvnWrapper::~CvnWrapper() {
  if (mLoaded) {
    // unInitLib runs only while the last listing kept at least one hub, and finishLib follows for
    // any loaded wrapper. The module is released last, after the final calls through its exports.
    if (!mDevices.empty()) mExports.unInitLib();
    mExports.finishLib();
  }
  mModule.reset();
}

bool CvnWrapper::Start(const ChipgateLoader& kLoader) {
  mModule = kLoader ? kLoader() : nullptr;
  if (!mModule) return false;
  Logger::Write("[CvnWrapper Init] Library loaded");
  if (!BindExports()) return false;
  Logger::Write("[CvnWrapper Init] Functions loaded");
  // The three start calls run in order, and the chain stops at the first one that fails.
  return mExports.startLoad() && mExports.configLog(0, 0) && mExports.initLib();
}

bool CvnWrapper::BindExports() {
  bool all = true;
  // Every name is looked up even after one is missing, and a single null address makes the whole
  // bind fail.
  auto bind = [&](auto& entry, const char* kName) {
    using Entry = std::remove_reference_t<decltype(entry)>;
    entry = reinterpret_cast<Entry>(mModule->Symbol(kName));
    if (!entry) all = false;
  };
  bind(mExports.startLoad, "StartLoad");
  bind(mExports.finishLib, "FinishLib");
  bind(mExports.closeDev, "CloseDev");
  bind(mExports.openHub, "OpenHub");
  bind(mExports.openHid, "OpenHid");
  bind(mExports.listAllDev, "ListAllDev");
  bind(mExports.freeList, "FreeList");
  bind(mExports.updateDev, "UpdateDev");
  bind(mExports.setLog, "SetLog");
  bind(mExports.configLog, "ConfigLog");
  bind(mExports.initLib, "InitLib");
  bind(mExports.unInitLib, "UnInitLib");
  bind(mExports.isDevInst, "IsDevInst");
  bind(mExports.i2cConfig, "I2CConfig");
  bind(mExports.i2cWrite, "I2CWrite");
  bind(mExports.i2cRead, "I2CRead");
  bind(mExports.readBinVersion, "ReadBinVersion");
  bind(mExports.readDevVersion, "ReadDevVersion");
  bind(mExports.updateUser, "UpdateUser");
  return all;
}

bool CvnWrapper::InRange(int index) const {
  // The index is checked against mDevices from the last GetDeviceNum, which is empty before any
  // listing.
  return index >= 0 && index < static_cast<int>(mDevices.size());
}

int CvnWrapper::GetDeviceNum() {
  Logger::Write("[CvnWrapper GetDeviceNum]");
  // Clearing first means a failed or unloaded listing leaves no index valid.
  mDevices.clear();
  if (!mLoaded) return 0;
  HubDevInfo* pList = nullptr;
  std::uint32_t count = 0;
  if (!mExports.listAllDev(&pList, &count)) {
    Logger::Write("[CvnWrapper GetDeviceNum] ListAllDev failed");
    return 0;
  }
  // Only USB 2 hubs are kept, so index i counts hubs alone, not every listed device; a null list
  // yields none.
  for (std::uint32_t i = 0; pList && i < count; ++i) {
    if (pList[i].type == U2Hub) mDevices.push_back(pList[i]);
  }
  mExports.freeList(pList);
  Logger::Write("[CvnWrapper GetDeviceNum] device num =", mDevices.size());
  return static_cast<int>(mDevices.size());
}

bool CvnWrapper::OpenDevice(int index) {
  Logger::Write("[CvnWrapper OpenDevice] index =", index);
  if (!mLoaded) return false;
  if (!InRange(index)) {
    Logger::Write("[CvnWrapper OpenDevice] Index out of range");
    return false;
  }
  mHub = mExports.openHub(mDevices[static_cast<std::size_t>(index)].dwInstance);
  if (!mHub) {
    Logger::Write("[CvnWrapper OpenDevice] OpenHub failed");
    return false;
  }
  return true;
}

void CvnWrapper::CloseDevice() {
  Logger::Write("[CvnWrapper CloseDevice]");
  if (mLoaded && mHub) mExports.closeDev(mHub);
  // The handle is zeroed on every call, so a second CloseDevice makes no library call.
  mHub = 0;
}

bool CvnWrapper::UpdateScaler(int index, const std::string& kFile, std::uint32_t wpAddr,
                              std::uint32_t ppAddr, std::uint32_t userFlagAddr,
                              const std::vector<std::uint8_t>& kUserFlagData, std::uint16_t startBank,
                              std::uint8_t controlBit, std::atomic<float>* pProgress) {
  Logger::Write("[CvnWrapper UpdateScaler] index =", index, ", file =", kFile, ", wp addr =",
                services::HexValue::Address(wpAddr), ", pp addr =", services::HexValue::Address(ppAddr),
                ", user flag addr =", services::HexValue::Address(userFlagAddr),
                ", user flag data =", kUserFlagData, ", start bank =", startBank, ", control bit =",
                static_cast<unsigned>(controlBit));
  if (!mLoaded) return false;
  if (!InRange(index)) {
    Logger::Write("[CvnWrapper UpdateScaler] Index out of range");
    return false;
  }
  // The flag's length travels in one byte and the scaler accepts at most 16 bytes: more
  // would arrive cut to a wrong length.
  if (kUserFlagData.size() > kMaxUserFlagBytes) {
    Logger::Write("[CvnWrapper UpdateScaler] User flag data too long, size =", kUserFlagData.size());
    return false;
  }
  // OnScalerProgress can reach pProgress only through this slot. The slot is set just for the span
  // of updateUser and cleared right after, whatever the status.
  gScalerProgress.store(pProgress);
  // A file name that is not strict UTF-8 is passed on as an empty path instead of being converted
  // by guessing.
  const std::u16string kPath = IsValidUtf8(kFile) ? platform::Utf8ToUtf16(kFile) : std::u16string();
  UserFlagDesc flag{};
  flag.flagAddr = userFlagAddr;
  flag.flagLen = static_cast<std::uint8_t>(kUserFlagData.size());
  // An empty flag passes a null data pointer with length 0.
  flag.flagData = kUserFlagData.empty() ? nullptr : kUserFlagData.data();
  // The scaler write takes the device record itself rather than an open hub handle, so no
  // OpenDevice is needed here; status 0 means success.
  const int kStatus = mExports.updateUser(kPath.c_str(), &CvnWrapper::OnScalerProgress, startBank, flag,
                                          wpAddr, controlBit, ppAddr,
                                          mDevices[static_cast<std::size_t>(index)]);
  gScalerProgress.store(nullptr);
  if (kStatus != 0) {
    Logger::Write("[CvnWrapper UpdateScaler] UpdateUser failed, status code =", kStatus);
    return false;
  }
  return true;
}

bool CvnWrapper::UpdateHub(int index, const std::string& kFile, std::atomic<float>* pProgress) {
  Logger::Write("[CvnWrapper UpdateHub] index =", index, ", file =", kFile);
  bool ok = false;
  // The CloseDevice below runs on every path, including when OpenDevice failed or nothing was
  // loaded.
  if (mLoaded && OpenDevice(index)) {
    gHubProgress.store(pProgress);
    ok = mExports.updateDev(mHub, kFile.c_str(), &CvnWrapper::OnHubProgress);
    Logger::Write("[CvnWrapper UpdateHub] ret =", Bool(ok));
    gHubProgress.store(nullptr);
  }
  CloseDevice();
  return ok;
}

void CvnWrapper::OnScalerProgress(int percent) { StoreProgress(gScalerProgress, percent); }

void CvnWrapper::OnHubProgress(int percent) { StoreProgress(gHubProgress, percent); }

bool CvnWrapper::SendI2C(const char* kTag, const Bytes& kMessage, int delayMs) {
  Logger::Write(std::string(kTag) + " sleep ms =", delayMs, ", write data =", kMessage, "(size =",
                kMessage.size(), ")");
  if (!mLoaded) return false;
  // The length is checked before the 16-bit cast below, so a longer message is refused instead of
  // being sent with a wrapped length.
  if (!FitsSixteenBits(kMessage.size())) {
    Logger::Write(std::string(kTag) + " Write data too long");
    return false;
  }
  // Writes go over mHub, which the caller must already have opened, and the bus is configured
  // again on every transfer.
  if (mExports.i2cConfig(mHub, kDdcSlaveAddress, kDdcSubAddressMode, kDdcSpeedIndex) != 0) {
    Logger::Write(std::string(kTag) + " I2CConfig failed");
    return false;
  }
  if (mExports.i2cWrite(mHub, kDdcSourceAddress, kMessage.data(),
                        static_cast<std::uint16_t>(kMessage.size())) != 0) {
    Logger::Write(std::string(kTag) + " I2CWrite failed");
    return false;
  }
  // The wait gives the scaler time before the caller's read; zero and negative waits are skipped.
  if (delayMs > 0) mSleeper.SleepFor(std::chrono::milliseconds(delayMs));
  return true;
}

bool CvnWrapper::WriteAndReadI2C(Bytes message, Bytes& reply, int delayMs) {
  static const char kTag[] = "[CvnWrapper WriteAndReadI2C]";
  // The read size is checked before anything is written, so an unreadable length sends nothing;
  // when the library is not loaded, SendI2C refuses instead.
  if (mLoaded && !FitsSixteenBits(reply.size())) {
    Logger::Write(kTag, "Read size too large, size =", reply.size());
    return false;
  }
  if (!SendI2C(kTag, message, delayMs)) return false;
  if (mExports.i2cRead(mHub, kDdcSourceAddress, reply.data(), static_cast<std::uint16_t>(reply.size())) != 0) {
    Logger::Write("[CvnWrapper WriteAndReadI2C] I2CRead failed");
    return false;
  }
  Logger::Write("[CvnWrapper WriteAndReadI2C] read data =", reply, "(size =", reply.size(), ")");
  return true;
}

bool CvnWrapper::WriteI2C(Bytes message, int delayMs) {
  return SendI2C("[CvnWrapper WriteI2C]", message, delayMs);
}

}  // namespace hubwarden
