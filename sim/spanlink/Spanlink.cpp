// Stand-in for the outside hub library Spanlink, backed by the simulated desk named by
// ORBIS_SIM_DESK: it lists the desk's hubs, opens them by instance, and carries I2C
// transfers over the desk's hub bus (desk/HubBus.h). Each entry point records its call in
// the log named by ORBIS_SPANLINK_LOG, and the library records its unload.
//
// Fault switches live in the desk ("hubFaults"): initLibFails, listAllDevFails,
// openHubFails, failTransfer N. Build switches leave out one entry point each:
// SPANLINK_WITHOUT_<name>.
//
// Hub firmware files carry their version in their first two bytes, high byte first.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "burnplug/CallLog.h"
#include "chipgate/HubLibraryApi.h"
#include "desk/DeskFile.h"
#include "desk/HubBus.h"
#include "text/TextConvert.h"

#define SPANLINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The environment variable naming the call log that every entry point and the unload write to.
constexpr const char* kLogVariable = "ORBIS_SPANLINK_LOG";
// Results of the NW_I2C* entry points; 0 is success and Transfer checks its cases in the order
// these codes are listed after it.
constexpr int kI2COk = 0;
constexpr int kI2CBadHandle = 1;
constexpr int kI2CBadArgument = 2;
constexpr int kI2CNotConfigured = 3;
constexpr int kI2CTransferFailed = 4;

// The state behind one handle. Transfers are refused with kI2CNotConfigured until NW_I2CConfig has
// set configured.
struct OpenDevice {
  std::string hubId;
  bool configured = false;
  uint8_t slave = 0;
  uint8_t mode = 0;
  uint8_t speed = 0;
};

// Guards gDevices and gNextHandle; every other global use goes through Device or takes it
// directly.
std::mutex gMutex;
std::map<HubHandle, OpenDevice> gDevices;
// Handles start at 0x5100 and only grow, so a live handle is never 0 and 0 can mean that Open
// failed.
HubHandle gNextHandle = 0x5100;

void Record(const std::string& kName, const std::vector<std::pair<std::string, std::string>>& kArgs = {}) {
  simstandin::CallLog::FromEnvironment(kLogVariable).Record(kName, kArgs);
}

std::string HandleText(HubHandle handle) { return std::to_string(static_cast<long long>(handle)); }

// The desk file is read afresh on each call, so edits to the desk between calls take effect at
// once.
bool LoadDesk(simdesk::Desk& desk) {
  return simdesk::DeskFile(simdesk::DeskFile::PathFromEnvironment()).Load(desk, nullptr);
}

// The hub a handle stands for; false for an unknown handle.
bool Device(HubHandle handle, OpenDevice& device) {
  std::lock_guard<std::mutex> lock(gMutex);
  const auto found = gDevices.find(handle);
  if (found == gDevices.end()) return false;
  device = found->second;
  return true;
}

// A new bus over the desk file named by the environment, for the hub this handle opened.
simdesk::HubBus Bus(const OpenDevice& kDevice) {
  return simdesk::HubBus(simdesk::DeskFile(simdesk::DeskFile::PathFromEnvironment()), kDevice.hubId);
}

void FillRecord(const simdesk::Desk::Hub& kHub, HubDevInfo& record) {
  // Zeroing the record first leaves every unused text unit and field at zero.
  record = HubDevInfo{};
  record.dwInstance = kHub.instance;
  platform::CopyToUtf16Field(platform::Utf8ToUtf16(kHub.hwId), record.hwID, kHubTextUnits);
  platform::CopyToUtf16Field(platform::Utf8ToUtf16(kHub.path), record.path, kHubTextUnits);
  platform::CopyToUtf16Field(platform::Utf8ToUtf16(kHub.pid), record.pid, kHubIdUnits);
  platform::CopyToUtf16Field(platform::Utf8ToUtf16(kHub.vid), record.vid, kHubIdUnits);
  record.level = kHub.level;
  record.port = kHub.port;
  record.type = kHub.type;
}

// Gives 0 when the desk is unreadable, openHubFails is set, no hub has that instance, or the hub's
// type differs from the one asked for (U2Hub for NW_OpenHub, Hid for NW_OpenHid). Opening the same
// instance twice gives two different handles. The call and the handle, 0 included, are recorded
// either way.
HubHandle Open(const char* pName, uint32_t instance, uint32_t type) {
  HubHandle handle = 0;
  simdesk::Desk desk;
  if (LoadDesk(desk) && !desk.hubFaults.openHubFails) {
    const simdesk::Desk::Hub* hub = desk.FindHubByInstance(instance);
    if (hub != nullptr && hub->type == type) {
      std::lock_guard<std::mutex> lock(gMutex);
      handle = gNextHandle++;
      gDevices[handle].hubId = hub->id;
    }
  }
  Record(pName, {{"instance", std::to_string(instance)}, {"handle", HandleText(handle)}});
  return handle;
}

bool ReadFirmwareVersion(const char* pPath, uint16_t& version, std::vector<char>* pContent = nullptr) {
  if (pPath == nullptr) return false;
  std::ifstream in(pPath, std::ios::binary);
  std::vector<char> content((std::istreambuf_iterator<char>(in)), {});
  // A file that cannot be opened yields no content, and the size check below also rejects it.
  if (!in.eof() && in.fail()) return false;
  if (content.size() < 2) return false;
  // High byte first: a file starting 0x01 0x23 gives version 0x0123.
  version = static_cast<uint16_t>((static_cast<uint8_t>(content[0]) << 8) | static_cast<uint8_t>(content[1]));
  if (pContent != nullptr) *pContent = std::move(content);
  return true;
}

// One I2C transfer on the open hub's bus, with the configuration given last.
int Transfer(const char* pName, HubHandle handle, uint16_t subAddress, uint8_t* pData, uint16_t length, bool write) {
  OpenDevice device;
  int result = kI2COk;
  if (!Device(handle, device)) {
    result = kI2CBadHandle;
  } else if (!device.configured) {
    result = kI2CNotConfigured;
  } else if (pData == nullptr && length != 0) {
    result = kI2CBadArgument;
  } else {
    const simdesk::HubBus bus = Bus(device);
    const auto status = write ? bus.Write(device.slave, subAddress, pData, length, device.mode)
                              : bus.Read(device.slave, subAddress, pData, length, device.mode);
    if (status != simdesk::DeskStatus::Ok) result = kI2CTransferFailed;
  }
  Record(pName, {{"sub", std::to_string(subAddress)}, {"length", std::to_string(length)},
                 {"result", std::to_string(result)}});
  return result;
}

// Runs when the library is unloaded, so the log shows the unload.
__attribute__((destructor)) void RecordUnload() { Record("Unloaded"); }

}  // namespace

#ifndef SPANLINK_WITHOUT_NW_InitLib
SPANLINK_EXPORT bool NW_InitLib() {
  simdesk::Desk desk;
  // Fails when the desk cannot be read or its initLibFails switch is on.
  const bool ok = LoadDesk(desk) && !desk.hubFaults.initLibFails;
  Record("NW_InitLib", {{"result", ok ? "1" : "0"}});
  return ok;
}
#endif

#ifndef SPANLINK_WITHOUT_NW_UnInitLib
SPANLINK_EXPORT bool NW_UnInitLib() {
  // Leaves open handles in gDevices; they stay usable after this call.
  Record("NW_UnInitLib");
  return true;
}
#endif

#ifndef SPANLINK_WITHOUT_NW_SetLogPath
// Accepts any value and only records it.
SPANLINK_EXPORT bool NW_SetLogPath(intptr_t value) {
  Record("NW_SetLogPath", {{"value", std::to_string(static_cast<long long>(value))}});
  return true;
}
#endif

#ifndef SPANLINK_WITHOUT_NW_ConfigLog2
SPANLINK_EXPORT bool NW_ConfigLog2(intptr_t a, intptr_t b) {
  Record("NW_ConfigLog2", {{"a", std::to_string(static_cast<long long>(a))},
                           {"b", std::to_string(static_cast<long long>(b))}});
  return true;
}
#endif

#ifndef SPANLINK_WITHOUT_NW_ListAllDev
SPANLINK_EXPORT bool NW_ListAllDev(HubDevInfo** ppList, uint32_t* pCount) {
  simdesk::Desk desk;
  // On failure neither *ppList nor *pCount is written.
  bool ok = ppList != nullptr && pCount != nullptr && LoadDesk(desk) && !desk.hubFaults.listAllDevFails;
  if (ok) {
    // At least one element is allocated, so a desk with no hubs still hands out a list that
    // NW_FreeDevList can delete[], with count 0.
    auto* list = new HubDevInfo[desk.hubs.empty() ? 1 : desk.hubs.size()];
    for (size_t i = 0; i < desk.hubs.size(); ++i) FillRecord(desk.hubs[i], list[i]);
    *ppList = list;
    *pCount = static_cast<uint32_t>(desk.hubs.size());
  }
  // *pCount is read only when ok, since only then was it written.
  Record("NW_ListAllDev", {{"result", ok ? "1" : "0"}, {"count", ok ? std::to_string(*pCount) : "0"}});
  return ok;
}
#endif

#ifndef SPANLINK_WITHOUT_NW_FreeDevList
SPANLINK_EXPORT bool NW_FreeDevList(HubDevInfo* pList) {
  Record("NW_FreeDevList");
  // Pairs with the new[] in NW_ListAllDev; a null list is allowed by delete[].
  delete[] pList;
  return true;
}
#endif

#ifndef SPANLINK_WITHOUT_NW_OpenHub
SPANLINK_EXPORT HubHandle NW_OpenHub(uint32_t instance) { return Open("NW_OpenHub", instance, U2Hub); }
#endif

#ifndef SPANLINK_WITHOUT_NW_OpenHid
SPANLINK_EXPORT HubHandle NW_OpenHid(uint32_t instance) { return Open("NW_OpenHid", instance, Hid); }
#endif

#ifndef SPANLINK_WITHOUT_NW_CloseDev
SPANLINK_EXPORT bool NW_CloseDev(HubHandle handle) {
  bool ok = false;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    // False for an unknown or already closed handle.
    ok = gDevices.erase(handle) == 1;
  }
  Record("NW_CloseDev", {{"handle", HandleText(handle)}});
  return ok;
}
#endif

#ifndef SPANLINK_WITHOUT_NW_I2CConfig
// Mode and speed above 2 are rejected with kI2CBadArgument; a second call overwrites the earlier
// configuration. Transfer hands the bus only the slave and mode, so speed is stored without being
// used there.
SPANLINK_EXPORT int NW_I2CConfig(HubHandle handle, uint8_t slave, uint8_t mode, uint8_t speed) {
  int result = kI2COk;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    const auto found = gDevices.find(handle);
    if (found == gDevices.end()) {
      result = kI2CBadHandle;
    } else if (mode > 2 || speed > 2) {
      result = kI2CBadArgument;
    } else {
      found->second.configured = true;
      found->second.slave = slave;
      found->second.mode = mode;
      found->second.speed = speed;
    }
  }
  Record("NW_I2CConfig", {{"slave", std::to_string(slave)}, {"mode", std::to_string(mode)},
                          {"speed", std::to_string(speed)}, {"result", std::to_string(result)}});
  return result;
}
#endif

#ifndef SPANLINK_WITHOUT_NW_I2CWrite
SPANLINK_EXPORT int NW_I2CWrite(HubHandle handle, uint16_t subAddress, const uint8_t* pData, uint16_t length) {
  return Transfer("NW_I2CWrite", handle, subAddress, const_cast<uint8_t*>(pData), length, true);
}
#endif

#ifndef SPANLINK_WITHOUT_NW_I2CRead
SPANLINK_EXPORT int NW_I2CRead(HubHandle handle, uint16_t subAddress, uint8_t* pData, uint16_t length) {
  return Transfer("NW_I2CRead", handle, subAddress, pData, length, false);
}
#endif

#ifndef SPANLINK_WITHOUT_NW_ReadDevVersion
// *pVersion is written only when the handle is known and the bus reads a version.
SPANLINK_EXPORT bool NW_ReadDevVersion(HubHandle handle, uint16_t* pVersion) {
  OpenDevice device;
  uint16_t version = 0;
  const bool ok = pVersion != nullptr && Device(handle, device) &&
                  Bus(device).ReadVersion(version) == simdesk::DeskStatus::Ok;
  if (ok) *pVersion = version;
  Record("NW_ReadDevVersion", {{"result", ok ? "1" : "0"}});
  return ok;
}
#endif

#ifndef SPANLINK_WITHOUT_NW_ReadBinVersion
// Reads only the file's first two bytes as the version; the handle-free call touches no hub.
SPANLINK_EXPORT bool NW_ReadBinVersion(const char* pFirmwarePath, uint16_t* pVersion) {
  uint16_t version = 0;
  const bool ok = pVersion != nullptr && ReadFirmwareVersion(pFirmwarePath, version);
  if (ok) *pVersion = version;
  Record("NW_ReadBinVersion", {{"result", ok ? "1" : "0"}});
  return ok;
}
#endif

#ifndef SPANLINK_WITHOUT_NW_UpdateDev
// Reports its progress in tenths of the file, then takes the file's version.
SPANLINK_EXPORT bool NW_UpdateDev(HubHandle handle, const char* pFirmwarePath, HubProgressFn progress) {
  OpenDevice device;
  uint16_t version = 0;
  std::vector<char> content;
  bool ok = Device(handle, device) && ReadFirmwareVersion(pFirmwarePath, version, &content);
  if (ok) {
    for (int percent = 0; percent < 100; percent += 10) {
      if (progress != nullptr) progress(percent);
    }
    ok = Bus(device).WriteVersion(version) == simdesk::DeskStatus::Ok;
    if (ok && progress != nullptr) progress(100);
  }
  Record("NW_UpdateDev", {{"bytes", std::to_string(content.size())}, {"result", ok ? "1" : "0"}});
  return ok;
}
#endif

#ifndef SPANLINK_WITHOUT_NW_OpenPDByHub
// Records the hub handle and always returns 0.
SPANLINK_EXPORT HubHandle NW_OpenPDByHub(HubHandle hub) {
  Record("NW_OpenPDByHub", {{"hub", HandleText(hub)}});
  return 0;
}
#endif
