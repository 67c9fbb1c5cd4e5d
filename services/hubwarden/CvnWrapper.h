#pragma once

// The one road to the hubs: loads Chipgate, brings the hub library up, lists the USB 2
// hubs, opens one hub for the length of one operation, frames DDC/CI to the scaler behind
// it, starts the firmware writes, and unloads everything when it goes. Takes no lock: the
// display manager's mutex serialises every use. Waits between write and read go through
// the sleeper.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hubwarden/ChipgateModule.h"
#include "hubwarden/DdcFraming.h"
#include "chipgate/ChipgateApi.h"

namespace platform {
class Sleeper;
}

namespace hubwarden {

class CvnWrapper {
 public:
  CvnWrapper(const ChipgateLoader& kLoader, platform::Sleeper& sleeper);
  ~CvnWrapper();
  CvnWrapper(const CvnWrapper&) = delete;
  CvnWrapper& operator=(const CvnWrapper&) = delete;

  bool Loaded() const { return mLoaded; }

  int GetDeviceNum();
  bool OpenDevice(int index);
  void CloseDevice();

  bool UpdateScaler(int index, const std::string& kFile, std::uint32_t wpAddr, std::uint32_t ppAddr,
                    std::uint32_t userFlagAddr, const std::vector<std::uint8_t>& kUserFlagData,
                    std::uint16_t startBank, std::uint8_t controlBit, std::atomic<float>* pProgress);
  bool UpdateHub(int index, const std::string& kFile, std::atomic<float>* pProgress);
  static void OnScalerProgress(int percent);
  static void OnHubProgress(int percent);

  bool WriteAndReadI2C(Bytes message, Bytes& reply, int delayMs);
  bool WriteI2C(Bytes message, int delayMs);
  int GetVCP(int index, std::uint8_t code, int& current, int& maximum);
  bool SetVCP(int index, std::uint8_t code, int value);
  bool GetCapabilityString(int index, std::string& capabilities);
  bool GetScalerVersion(int index, std::string& version);
  bool GetHubVersion(int index, std::string& version);

  bool GetDeviceSn(int index, std::wstring& serialNumber);
  bool WriteArray(int index, Bytes body, int delayMs);
  int WriteAndReadArray(int index, Bytes body, Bytes& reply, int delayMs);

 private:
  struct Exports {
    StartLoadFn startLoad = nullptr;
    FinishLibFn finishLib = nullptr;
    CloseDevFn closeDev = nullptr;
    OpenHubFn openHub = nullptr;
    OpenHidFn openHid = nullptr;
    ListAllDevFn listAllDev = nullptr;
    FreeListFn freeList = nullptr;
    UpdateDevFn updateDev = nullptr;
    SetLogFn setLog = nullptr;
    ConfigLogFn configLog = nullptr;
    InitLibFn initLib = nullptr;
    UnInitLibFn unInitLib = nullptr;
    IsDevInstFn isDevInst = nullptr;
    I2CConfigFn i2cConfig = nullptr;
    I2CWriteFn i2cWrite = nullptr;
    I2CReadFn i2cRead = nullptr;
    ReadBinVersionFn readBinVersion = nullptr;
    ReadDevVersionFn readDevVersion = nullptr;
    UpdateUserFn updateUser = nullptr;
  };

  bool Start(const ChipgateLoader& kLoader);
  bool BindExports();
  bool InRange(int index) const;
  // Configures the bus and writes; the shared first steps of both transfers.
  bool SendI2C(const char* kTag, const Bytes& kMessage, int delayMs);

  platform::Sleeper& mSleeper;
  bool mLoaded = false;
  std::unique_ptr<ChipgateModule> mModule;
  Exports mExports;
  HubHandle mHub = 0;
  std::vector<HubDevInfo> mDevices;
};

}  // namespace hubwarden
