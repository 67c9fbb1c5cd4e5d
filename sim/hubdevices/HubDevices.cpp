/*
 * Keeps a mutex-guarded map from handles to open hub devices and sends I2C transfers for them to
 * the desk's hub bus. Open loads the desk file again on every call, checks the hub's instance,
 * type and refusals, and then hands out the next handle in sequence. Configure stores slave, mode
 * and speed for a handle. Transfer works on a copy of the device taken under the lock: an optional
 * answer callback may serve the request, and otherwise it reads or writes over a HubBus built from
 * the desk path in the environment. A transfer on a handle that was never configured returns
 * kI2CNotConfigured.
 */
#include "hubdevices/HubDevices.h"

#include "desk/DeskFile.h"
#include "desk/HubBus.h"
#include "text/TextConvert.h"

namespace simhub {

// Every call reads the file again; nothing is cached between calls.
bool LoadDesk(simdesk::Desk& desk) {
  return simdesk::DeskFile(simdesk::DeskFile::PathFromEnvironment()).Load(desk, nullptr);
}

void FillRecord(const simdesk::Desk::Hub& kHub, HubDevInfo& record) {
  // Resetting first means fields not set below are value-initialized rather than left over from
  // the record's earlier contents.
  record = HubDevInfo{};
  record.dwInstance = kHub.instance;
  // Each text is converted from UTF-8 to UTF-16 and copied into its fixed field, with
  // kHubTextUnits or kHubIdUnits as that field's capacity.
  platform::CopyToUtf16Field(platform::Utf8ToUtf16(kHub.hwId), record.hwID, kHubTextUnits);
  platform::CopyToUtf16Field(platform::Utf8ToUtf16(kHub.path), record.path, kHubTextUnits);
  platform::CopyToUtf16Field(platform::Utf8ToUtf16(kHub.pid), record.pid, kHubIdUnits);
  platform::CopyToUtf16Field(platform::Utf8ToUtf16(kHub.vid), record.vid, kHubIdUnits);
  record.level = kHub.level;
  record.port = kHub.port;
  record.type = kHub.type;
}

HubHandle HubDevices::Open(uint32_t instance, uint32_t type, const Refusal& kRefuses) {
  simdesk::Desk desk;
  // The desk-wide openHubFails switch refuses every open, before any hub lookup.
  if (!LoadDesk(desk) || desk.hubFaults.openHubFails) return 0;
  const simdesk::Desk::Hub* hub = desk.FindHubByInstance(instance);
  // kRefuses is consulted only when it is set, and only after both instance and type match.
  if (hub == nullptr || hub->type != type || (kRefuses && kRefuses(*hub))) return 0;
  // Desk loading and the checks above run without the lock; only allocating the handle and
  // inserting the entry hold it.
  std::lock_guard<std::mutex> lock(mMutex);
  // Handles count up from the constructor's firstHandle: built with 0x4E00, the first Open returns
  // 0x4E00 and the next 0x4E01. Closed handles are not handed out again.
  const HubHandle handle = mNextHandle++;
  // The new entry starts unconfigured, with only the hub id recorded.
  mDevices[handle].hubId = hub->id;
  return handle;
}

bool HubDevices::Close(HubHandle handle) {
  std::lock_guard<std::mutex> lock(mMutex);
  // True only when the handle was open, so a second close of the same handle returns false.
  return mDevices.erase(handle) == 1;
}

bool HubDevices::Find(HubHandle handle, OpenDevice& device) const {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mDevices.find(handle);
  if (found == mDevices.end()) return false;
  // Copies the entry so the caller works on a snapshot after the lock is released.
  device = found->second;
  return true;
}

int HubDevices::Configure(HubHandle handle, uint8_t slave, uint8_t mode, uint8_t speed) {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mDevices.find(handle);
  if (found == mDevices.end()) return kI2CBadHandle;
  // The handle is checked before the range, so an unknown handle reports kI2CBadHandle even with
  // bad arguments. A rejected configuration leaves the earlier one in place.
  if (mode > 2 || speed > 2) return kI2CBadArgument;
  // Replaces the whole entry, keeping the hub id and marking it configured.
  found->second = {found->second.hubId, true, slave, mode, speed};
  return kI2COk;
}

int HubDevices::Transfer(HubHandle handle, uint16_t subAddress, uint8_t* pData, uint16_t length, bool write,
                         OpenDevice* pDevice, const Answer& kAnswer) const {
  OpenDevice device;
  // Find takes the lock, so the rest of the transfer runs on a copy without holding the mutex.
  if (!Find(handle, device)) return kI2CBadHandle;
  // The device is handed back even when it is not configured, so the caller can still log its
  // slave.
  if (pDevice != nullptr) *pDevice = device;
  if (!device.configured) return kI2CNotConfigured;
  // A null buffer is accepted only for a zero-length transfer.
  if (pData == nullptr && length != 0) return kI2CBadArgument;
  // When the callback returns true the bus is never touched and the result is kI2COk.
  if (kAnswer && kAnswer(device, subAddress, pData, length)) return kI2COk;
  const simdesk::HubBus bus(simdesk::DeskFile(simdesk::DeskFile::PathFromEnvironment()), device.hubId);
  const auto status = write ? bus.Write(device.slave, subAddress, pData, length, device.mode)
                            : bus.Read(device.slave, subAddress, pData, length, device.mode);
  // Every bus status other than Ok becomes kI2CTransferFailed.
  return status == simdesk::DeskStatus::Ok ? kI2COk : kI2CTransferFailed;
}

}  // namespace simhub
