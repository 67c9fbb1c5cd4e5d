#pragma once

// The devices a hub-library stand-in has opened, by handle, each with the I2C
// configuration given last; transfers go over the desk's hub bus (desk/HubBus.h) behind
// the device. Safe to use from several threads.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "chipgate/HubLibraryApi.h"
#include "desk/Desk.h"

namespace simhub {

// Results of the stand-ins' I2C calls.
constexpr int kI2COk = 0;
constexpr int kI2CBadHandle = 1;
constexpr int kI2CBadArgument = 2;
constexpr int kI2CNotConfigured = 3;
constexpr int kI2CTransferFailed = 4;

struct OpenDevice {
  std::string hubId;
  bool configured = false;
  uint8_t slave = 0;
  uint8_t mode = 0;  // sub-address bytes: 0, 1 or 2
  uint8_t speed = 0;
};

// The desk named by ORBIS_SIM_DESK; false when it cannot be read.
bool LoadDesk(simdesk::Desk& desk);

// The listing record of a desk hub.
void FillRecord(const simdesk::Desk::Hub& kHub, HubDevInfo& record);

class HubDevices {
 public:
  explicit HubDevices(HubHandle firstHandle) : mNextHandle(firstHandle) {}

  // A new handle for the desk hub with this instance when it has this type and neither
  // the desk's openHubFails nor kRefuses (when given) refuses it; else 0.
  using Refusal = std::function<bool(const simdesk::Desk::Hub&)>;
  HubHandle Open(uint32_t instance, uint32_t type, const Refusal& kRefuses = nullptr);
  bool Close(HubHandle handle);
  // false for an unknown handle.
  bool Find(HubHandle handle, OpenDevice& device) const;

  // kI2CBadHandle, kI2CBadArgument (mode or speed above 2) or kI2COk.
  int Configure(HubHandle handle, uint8_t slave, uint8_t mode, uint8_t speed);

  // One transfer with the device's configuration. kAnswer (when given) may serve it before
  // the bus: it returns true when it did. *pDevice gets the device (when known).
  using Answer = std::function<bool(const OpenDevice& kDevice, uint16_t subAddress, uint8_t* pData, uint16_t length)>;
  int Transfer(HubHandle handle, uint16_t subAddress, uint8_t* pData, uint16_t length, bool write,
               OpenDevice* pDevice = nullptr, const Answer& kAnswer = nullptr) const;

 private:
  mutable std::mutex mMutex;
  std::map<HubHandle, OpenDevice> mDevices;
  HubHandle mNextHandle;
};

}  // namespace simhub
