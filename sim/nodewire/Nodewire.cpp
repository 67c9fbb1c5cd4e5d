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
#include <string>
#include <vector>

#include "burnplug/CallLog.h"
#include "chipgate/HubLibraryApi.h"
#include "desk/DeskFile.h"
#include "hubdevices/HubDevices.h"

#define NODEWIRE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kLogVariable = "ORBIS_NODEWIRE_LOG";
constexpr uint16_t kProbeSubAddress = 0x6F;
constexpr uint8_t kProbeAnswer = 0xA5;
constexpr uint8_t kBusy = 0x80;
constexpr uint32_t kMaxBlock = 128;
// Beside the I2C results of simhub: a refused block call.
constexpr int kBlockFailed = 5;

simhub::HubDevices gDevices(0x4E00);

void Record(const std::string& kName, const std::vector<std::pair<std::string, std::string>>& kArgs = {}) {
  simstandin::CallLog::FromEnvironment(kLogVariable).Record(kName, kArgs);
}

std::string Number(long long value) { return std::to_string(value); }

simdesk::DeskFile Desk() { return simdesk::DeskFile(simdesk::DeskFile::PathFromEnvironment()); }

bool Flag(const simdesk::Desk::Hub& kHub, const char* pKey) {
  return kHub.extra.is_object() && kHub.extra.value(pKey, false);
}

long long Count(const simdesk::Desk::Hub& kHub, const char* pKey, long long fallback) {
  if (!kHub.extra.is_object() || !kHub.extra.contains(pKey) || !kHub.extra[pKey].is_number_integer()) {
    return fallback;
  }
  return kHub.extra[pKey].get<long long>();
}

// The desk entry of an open device; false when either is gone.
bool HubOf(HubHandle handle, simdesk::Desk& desk, simdesk::Desk::Hub*& pHub) {
  simhub::OpenDevice device;
  pHub = gDevices.Find(handle, device) && simhub::LoadDesk(desk) ? desk.FindHub(device.hubId) : nullptr;
  return pHub != nullptr;
}

// The probe answer of a device: a one-byte read of register 0x6F at its "probeAddress".
bool AnswerProbe(const simhub::OpenDevice& kDevice, uint16_t subAddress, uint8_t* pData, uint16_t length) {
  if (kDevice.mode != 1 || subAddress != kProbeSubAddress || length != 1) return false;
  simdesk::Desk desk;
  if (!simhub::LoadDesk(desk)) return false;
  const simdesk::Desk::Hub* hub = desk.FindHub(kDevice.hubId);
  if (hub == nullptr || Count(*hub, "probeAddress", -1) != kDevice.slave) return false;
  *pData = kProbeAnswer;
  return true;
}

int Transfer(const char* pName, HubHandle handle, uint16_t subAddress, uint8_t* pData, uint16_t length, bool write) {
  simhub::OpenDevice device;
  const int result = gDevices.Transfer(handle, subAddress, pData, length, write, &device,
                                       write ? simhub::HubDevices::Answer() : AnswerProbe);
  Record(pName, {{"slave", Number(device.slave)}, {"sub", Number(subAddress)}, {"length", Number(length)},
                 {"result", Number(result)}});
  return result;
}

// One change of the device's hub entry under the desk lock; kBlockFailed when the device
// is gone, its switch kFailKey is set, or change refuses.
using HubChange = std::function<bool(simdesk::Desk& desk, simdesk::Desk::Hub& hub, bool& changed)>;
int ChangeHub(HubHandle handle, const char* pFailKey, const HubChange& kChange) {
  simhub::OpenDevice device;
  if (!gDevices.Find(handle, device)) return simhub::kI2CBadHandle;
  int result = kBlockFailed;
  Desk().Update(
      [&](simdesk::Desk& desk, std::vector<std::string>&) {
        bool changed = false;
        simdesk::Desk::Hub* hub = desk.FindHub(device.hubId);
        if (hub != nullptr && !Flag(*hub, pFailKey) && kChange(desk, *hub, changed)) result = simhub::kI2COk;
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
  const bool ok = simhub::LoadDesk(desk) &&
                  !(desk.extra.is_object() && desk.extra.value("hidConfigLogFails", false));
  Record("NW_ConfigLog", {{"print", printLog ? "1" : "0"}, {"zero", Number(zero)}, {"result", ok ? "1" : "0"}});
  return ok;
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_ListAllDev
NODEWIRE_EXPORT bool NW_ListAllDev(HubDevInfo** ppList, uint32_t* pCount) {
  simdesk::Desk desk;
  const bool ok = ppList != nullptr && pCount != nullptr && simhub::LoadDesk(desk) &&
                  !desk.hubFaults.listAllDevFails;
  if (ok) {
    auto* list = new HubDevInfo[desk.hubs.empty() ? 1 : desk.hubs.size()]();
    for (size_t i = 0; i < desk.hubs.size(); ++i) simhub::FillRecord(desk.hubs[i], list[i]);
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
  const HubHandle handle =
      gDevices.Open(instance, Hid, [](const simdesk::Desk::Hub& kHub) { return Flag(kHub, "openFails"); });
  Record("NW_OpenHid", {{"instance", Number(instance)}, {"handle", Number(handle)}});
  return handle;
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_CloseDevice
NODEWIRE_EXPORT bool NW_CloseDevice(HubHandle handle) {
  const bool ok = gDevices.Close(handle);
  Record("NW_CloseDevice", {{"handle", Number(handle)}});
  return ok;
}
#endif

#ifndef NODEWIRE_WITHOUT_NW_I2CConfig
NODEWIRE_EXPORT int NW_I2CConfig(HubHandle handle, uint8_t slave, uint8_t mode, uint8_t speed) {
  simdesk::Desk desk;
  simdesk::Desk::Hub* hub = nullptr;
  const int result = HubOf(handle, desk, hub) && Flag(*hub, "i2cConfigFails")
                         ? simhub::kI2CBadArgument
                         : gDevices.Configure(handle, slave, mode, speed);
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
  int result = simhub::kI2CBadArgument;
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
  int result = simhub::kI2CBadArgument;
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
    if (result == simhub::kI2COk) *pStatus = status;
  }
  Record("NW_HidI2CBlockStatus", {{"status", Number(status)}, {"result", Number(result)}});
  return result;
}
#endif
