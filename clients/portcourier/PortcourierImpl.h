#pragma once

// The work behind Portcourier: the binding, the registration loop, the service check
// before every call and the wrapped procedures. Every remote-procedure exception is
// printed with the step's name and becomes -1.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "portcourier/Portcourier.h"

namespace platform {
class RpcBinding;
class Sleeper;
class WireWriter;
}  // namespace platform

// Where the service is and how long to wait for it.
struct PortcourierOptions {
  std::string serviceFolder;                 // empty: this library's own folder
  std::string programName = "Portwarden";
  std::string mutexName = "PortwardenMutex";
  std::string endpoint = "Portcourier";
  platform::Sleeper* pSleeper = nullptr;     // null: the system's
  int maxTries = 0;                          // 0: wait for the service for ever
};

class PortcourierImpl {
 public:
  using Options = PortcourierOptions;

  static constexpr int kRestartEvery = 200;
  static constexpr const char* kVersion = "1.1.6.0";

  // Registers (Init); with maxTries set, Initialised() tells whether it succeeded.
  explicit PortcourierImpl(Options options = Options());
  ~PortcourierImpl();
  PortcourierImpl(const PortcourierImpl&) = delete;
  PortcourierImpl& operator=(const PortcourierImpl&) = delete;

  bool Initialised() const { return mInitialised; }
  std::int32_t Id() const { return mId; }

  int GetAllDisplayEDID(std::vector<Portcourier::DisplayEDIDInfo>& displays);
  int GetCapabilityString(const Portcourier::DisplayEDIDInfo& kDisplay, std::string& text);
  int GetMonitorRotationByOSApi(const Portcourier::DisplayEDIDInfo& kDisplay,
                                Portcourier::RotationAngle& angle);
  int ProcessVCP(const Portcourier::DisplayEDIDInfo& kDisplay, Portcourier::JobData& job);
  int SetMonitorRotationByOSApi(const Portcourier::DisplayEDIDInfo& kDisplay,
                                Portcourier::RotationAngle angle);
  int SetMonitorBrightnessByOSApi(const Portcourier::DisplayEDIDInfo& kDisplay, int level);
  void UpdateDisplay();
  std::string Version() const { return mVersion; }

 private:
  void BindEndpoint();
  // Starts the service unless its mutex is held; true when a start was made.
  bool EnsureService();
  bool GetID();
  bool Init();
  void CheckService();
  // CheckService, then kCall guarded; a call refused before it ran is sent once more
  // after the service is back.
  int Invoke(const char* kStep, const std::function<int()>& kCall);
  void Release();
  std::vector<std::uint8_t> Call(std::uint32_t procedure, const platform::WireWriter& kRequest);
  platform::Sleeper& TheSleeper();

  Options mOptions;
  bool mInitialised = false;
  std::int32_t mId = 0;
  std::uint32_t mProcessId = 0;
  std::mutex mMutex;
  std::string mStringBinding;
  std::unique_ptr<platform::RpcBinding> mBinding;  // this object's own
  std::string mVersion = kVersion;
};
