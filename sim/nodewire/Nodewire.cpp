// Stand-in for the outside HID hub library Nodewire, backed by the simulated desk named by
// ORBIS_SIM_DESK. It lists the desk's hubs, opens those of type 4 (Hid) by instance, and
// carries I2C transfers over the desk's hub bus (desk/HubBus.h). Each entry point records
// its call in the log named by ORBIS_NODEWIRE_LOG.
//
// Per device (keys of the desk's hub entry):
//   "probeAddress": 0x64      the slave that answers a one-byte read at sub-address 0x6F
//   "openFails": true         NW_OpenHid refuses the device
//   "i2cConfigFails": true    NW_I2CConfig refuses every configuration
//   "blockBusyPolls": K       the next K block-status polls answer busy (counts down)
//   "blockEraseFails", "blockWriteFails", "blockVerifyFails", "blockStatusFails": true
// The block flash calls write the flash image of the scaler behind the device: an erase
// blanks the whole image, a write puts its bytes at their offset.
// Desk-wide switches: "hubFaults" listAllDevFails, openHubFails, failTransfer N; and
// "hidConfigLogFails": true at the top of the desk for NW_ConfigLog. Build switches leave out one entry point
// each: NODEWIRE_WITHOUT_<name>.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "burnplug/CallLog.h"
#include "chipgate/HubLibraryApi.h"
#include "desk/DeskFile.h"
#include "desk/HubBus.h"
#include "text/TextConvert.h"

#define NODEWIRE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kLogVariable = "ORBIS_NODEWIRE_LOG";
constexpr uint16_t kProbeSubAddress = 0x6F;
constexpr uint8_t kProbeAnswer = 0xA5;
constexpr uint8_t kBusy = 0x80;
constexpr uint32_t kMaxBlock = 128;

// Nodewire's own results.
constexpr int kOk = 0;
constexpr int kBadHandle = 1;
constexpr int kBadArgument = 2;
constexpr int kNotConfigured = 3;
constexpr int kTransferFailed = 4;
constexpr int kBlockFailed = 5;

struct OpenDevice {
  std::string hubId;
  bool configured = false;
  uint8_t slave = 0;
  uint8_t mode = 0;
  uint8_t speed = 0;
};

std::mutex gMutex;
std::map<HubHandle, OpenDevice> gDevices;
HubHandle gNextHandle = 0x4E00;

void Record(const std::string& kName, const std::vector<std::pair<std::string, std::string>>& kArgs = {}) {
  simstandin::CallLog::FromEnvironment(kLogVariable).Record(kName, kArgs);
}

std::string Number(long long value) { return std::to_string(value); }

simdesk::DeskFile Desk() { return simdesk::DeskFile(simdesk::DeskFile::PathFromEnvironment()); }

bool Device(HubHandle handle, OpenDevice& device) {
  std::lock_guard<std::mutex> lock(gMutex);
  const auto found = gDevices.find(handle);
  if (found == gDevices.end()) return false;
  device = found->second;
  return true;
}

bool Flag(const simdesk::Desk::Hub& kHub, const char* pKey) {
  return kHub.extra.is_object() && kHub.extra.value(pKey, false);
}

long long Count(const simdesk::Desk::Hub& kHub, const char* pKey, long long fallback) {
  if (!kHub.extra.is_object() || !kHub.extra.contains(pKey) || !kHub.extra[pKey].is_number_integer()) {
    return fallback;
  }
  return kHub.extra[pKey].get<long long>();
}

// The probe answer of a device: its scaler's one-byte register 0x6F at "probeAddress".
bool AnswersProbe(const OpenDevice& kDevice, uint16_t subAddress) {
  if (kDevice.mode != 1 || subAddress != kProbeSubAddress) return false;
  simdesk::Desk desk;
  if (!Desk().Load(desk, nullptr)) return false;
  const simdesk::Desk::Hub* hub = desk.FindHub(kDevice.hubId);
  return hub != nullptr && Count(*hub, "probeAddress", -1) == kDevice.slave;
}

int Transfer(const char* pName, HubHandle handle, uint16_t subAddress, uint8_t* pData, uint16_t length, bool write) {
  OpenDevice device;
  int result = kOk;
  if (!Device(handle, device)) {
    result = kBadHandle;
  } else if (!device.configured) {
    result = kNotConfigured;
  } else if (pData == nullptr && length != 0) {
    result = kBadArgument;
  } else if (!write && length == 1 && AnswersProbe(device, subAddress)) {
    *pData = kProbeAnswer;
  } else {
    const simdesk::HubBus bus(Desk(), device.hubId);
    const auto status = write ? bus.Write(device.slave, subAddress, pData, length, device.mode)
                              : bus.Read(device.slave, subAddress, pData, length, device.mode);
    if (status != simdesk::DeskStatus::Ok) result = kTransferFailed;
  }
  Record(pName, {{"slave", Number(device.slave)}, {"sub", Number(subAddress)}, {"length", Number(length)},
                 {"result", Number(result)}});
  return result;
}

// One change of the device's hub entry under the desk lock; kBlockFailed when the device
// is gone, its switch kFailKey is set, or change refuses.
using HubChange = std::function<bool(simdesk::Desk& desk, simdesk::Desk::Hub& hub, bool& changed)>;
int ChangeHub(HubHandle handle, const char* pFailKey, const HubChange& kChange) {
  OpenDevice device;
  if (!Device(handle, device)) return kBadHandle;
  int result = kBlockFailed;
  Desk().Update(
      [&](simdesk::Desk& desk, std::vector<std::string>&) {
        bool changed = false;
        simdesk::Desk::Hub* hub = desk.FindHub(device.hubId);
        if (hub != nullptr && !Flag(*hub, pFailKey) && kChange(desk, *hub, changed)) result = kOk;
        return changed;
      },
      nullptr);
  return result;
}

// The flash image of the scaler behind hub; empty when there is none.
std::string FlashImage(simdesk::Desk& desk, const simdesk::Desk::Hub& kHub) {
  simdesk::DeskMonitor* monitor = desk.MonitorBehindHub(kHub.id);
  simdesk::Desk::Scaler* scaler = monitor == nullptr ? nullptr : desk.ScalerOfMonitor(monitor->id);
  return scaler == nullptr || scaler->flashImage.empty() ? std::string() : Desk().Resolve(scaler->flashImage);
}

bool PutBytes(const std::string& kPath, uint32_t offset, const uint8_t* pData, uint32_t length, bool truncate) {
  if (kPath.empty()) return false;
  const int fd = ::open(kPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0644);
  if (fd < 0) return false;
  bool ok = true;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  // A gap before the bytes is erased flash.
  for (off_t at = size; ok && at >= 0 && at < static_cast<off_t>(offset); ++at) {
    const uint8_t blank = 0xFF;
    ok = ::pwrite(fd, &blank, 1, at) == 1;
  }
  if (length != 0) ok = ok && ::pwrite(fd, pData, length, offset) == static_cast<ssize_t>(length);
  return ::close(fd) == 0 && ok;
}

}  // namespace

#ifndef NODEWIRE_WITHOUT_NW_ConfigLog
NODEWIRE_EXPORT bool NW_ConfigLog(bool printLog, int zero) {
  simdesk::Desk desk;
  const bool ok = Desk().Load(desk, nullptr) &&
                  !(desk.extra.is_object() && desk.extra.value("hidConfigLogFails", false));
  Record("NW_ConfigLog", {{"print", printLog ? "1" : "0"}, {"zero", Number(zero)}, {"result", ok ? "1" : "0"}});
  return ok;
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_ListAllDev
NODEWIRE_EXPORT bool NW_ListAllDev(HubDevInfo** ppList, uint32_t* pCount) {
  simdesk::Desk desk;
  const bool ok = ppList != nullptr && pCount != nullptr && Desk().Load(desk, nullptr) &&
                  !desk.hubFaults.listAllDevFails;
  if (ok) {
    auto* list = new HubDevInfo[desk.hubs.empty() ? 1 : desk.hubs.size()]();
    for (size_t i = 0; i < desk.hubs.size(); ++i) {
      const auto& hub = desk.hubs[i];
      HubDevInfo& record = list[i];
      record.dwInstance = hub.instance;
      platform::CopyToUtf16Field(platform::Utf8ToUtf16(hub.hwId), record.hwID, kHubTextUnits);
      platform::CopyToUtf16Field(platform::Utf8ToUtf16(hub.path), record.path, kHubTextUnits);
      platform::CopyToUtf16Field(platform::Utf8ToUtf16(hub.pid), record.pid, kHubIdUnits);
      platform::CopyToUtf16Field(platform::Utf8ToUtf16(hub.vid), record.vid, kHubIdUnits);
      record.level = hub.level;
      record.port = hub.port;
      record.type = hub.type;
    }
    *ppList = list;
    *pCount = static_cast<uint32_t>(desk.hubs.size());
  }
  Record("NW_ListAllDev", {{"result", ok ? "1" : "0"}, {"count", ok ? Number(*pCount) : "0"}});
  return ok;
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_FreeDeviceList
NODEWIRE_EXPORT bool NW_FreeDeviceList(HubDevInfo* pList) {
  Record("NW_FreeDeviceList", {{"null", pList == nullptr ? "1" : "0"}});
  delete[] pList;
  return true;
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_OpenHid
NODEWIRE_EXPORT HubHandle NW_OpenHid(uint32_t instance) {
  HubHandle handle = 0;
  simdesk::Desk desk;
  if (Desk().Load(desk, nullptr) && !desk.hubFaults.openHubFails) {
    const simdesk::Desk::Hub* hub = desk.FindHubByInstance(instance);
    if (hub != nullptr && hub->type == Hid && !Flag(*hub, "openFails")) {
      std::lock_guard<std::mutex> lock(gMutex);
      handle = gNextHandle++;
      gDevices[handle].hubId = hub->id;
    }
  }
  Record("NW_OpenHid", {{"instance", Number(instance)}, {"handle", Number(handle)}});
  return handle;
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_CloseDevice
NODEWIRE_EXPORT bool NW_CloseDevice(HubHandle handle) {
  bool ok = false;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    ok = gDevices.erase(handle) == 1;
  }
  Record("NW_CloseDevice", {{"handle", Number(handle)}});
  return ok;
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_I2CConfig
NODEWIRE_EXPORT int NW_I2CConfig(HubHandle handle, uint8_t slave, uint8_t mode, uint8_t speed) {
  OpenDevice device;
  simdesk::Desk desk;
  const simdesk::Desk::Hub* hub = nullptr;
  if (Device(handle, device) && Desk().Load(desk, nullptr)) hub = desk.FindHub(device.hubId);
  int result = hub != nullptr && Flag(*hub, "i2cConfigFails") ? kBadArgument : kOk;
  if (result == kOk) {
    std::lock_guard<std::mutex> lock(gMutex);
    const auto found = gDevices.find(handle);
    if (found == gDevices.end()) {
      result = kBadHandle;
    } else if (mode > 2 || speed > 2) {
      result = kBadArgument;
    } else {
      found->second = {found->second.hubId, true, slave, mode, speed};
    }
  }
  Record("NW_I2CConfig", {{"handle", Number(handle)}, {"slave", Number(slave)}, {"mode", Number(mode)},
                          {"speed", Number(speed)}, {"result", Number(result)}});
  return result;
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_I2CWrite
NODEWIRE_EXPORT int NW_I2CWrite(HubHandle handle, uint16_t subAddress, const uint8_t* pData, uint16_t length) {
  return Transfer("NW_I2CWrite", handle, subAddress, const_cast<uint8_t*>(pData), length, true);
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_I2CRead
NODEWIRE_EXPORT int NW_I2CRead(HubHandle handle, uint16_t subAddress, uint8_t* pData, uint16_t length) {
  return Transfer("NW_I2CRead", handle, subAddress, pData, length, false);
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_HidI2CBlockEraseFlash
NODEWIRE_EXPORT int NW_HidI2CBlockEraseFlash(HubHandle handle) {
  const int result = ChangeHub(handle, "blockEraseFails", [](simdesk::Desk& desk, simdesk::Desk::Hub& hub, bool&) {
    return PutBytes(FlashImage(desk, hub), 0, nullptr, 0, true);
  });
  Record("NW_HidI2CBlockEraseFlash", {{"result", Number(result)}});
  return result;
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_HidI2CBlockWriteFlash
NODEWIRE_EXPORT int NW_HidI2CBlockWriteFlash(HubHandle handle, uint32_t offset, const uint8_t* pData,
                                             uint32_t length) {
  int result = kBadArgument;
  if (length <= kMaxBlock && (pData != nullptr || length == 0)) {
    result = ChangeHub(handle, "blockWriteFails", [&](simdesk::Desk& desk, simdesk::Desk::Hub& hub, bool&) {
      return PutBytes(FlashImage(desk, hub), offset, pData, length, false);
    });
  }
  Record("NW_HidI2CBlockWriteFlash", {{"offset", Number(offset)}, {"length", Number(length)},
                                      {"result", Number(result)}});
  return result;
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_CVN_HidI2CBlockVerify
NODEWIRE_EXPORT int NW_CVN_HidI2CBlockVerify(HubHandle handle, uint32_t a1, uint8_t speed, uint8_t byte0,
                                             uint8_t byte1, uint32_t word3, uint32_t a2, uint32_t word1,
                                             uint32_t word2) {
  const int result = ChangeHub(handle, "blockVerifyFails",
                               [](simdesk::Desk&, simdesk::Desk::Hub&, bool&) { return true; });
  Record("NW_CVN_HidI2CBlockVerify",
         {{"a1", Number(a1)}, {"speed", Number(speed)}, {"byte0", Number(byte0)}, {"byte1", Number(byte1)},
          {"word3", Number(word3)}, {"a2", Number(a2)}, {"word1", Number(word1)}, {"word2", Number(word2)},
          {"result", Number(result)}});
  return result;
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_HidI2CBlockStatus
NODEWIRE_EXPORT int NW_HidI2CBlockStatus(HubHandle handle, uint8_t* pStatus) {
  uint8_t status = 0;
  int result = kBadArgument;
  if (pStatus != nullptr) {
    result = ChangeHub(handle, "blockStatusFails", [&](simdesk::Desk&, simdesk::Desk::Hub& hub, bool& changed) {
      const long long busy = Count(hub, "blockBusyPolls", 0);
      if (busy > 0) {
        hub.extra["blockBusyPolls"] = busy - 1;
        changed = true;
        status = kBusy;
      }
      return true;
    });
    if (result == kOk) *pStatus = status;
  }
  Record("NW_HidI2CBlockStatus", {{"status", Number(status)}, {"result", Number(result)}});
  return result;
}
#endif
