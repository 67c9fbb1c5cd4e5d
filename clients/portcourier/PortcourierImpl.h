#pragma once

// The work behind Portcourier: the binding, the registration loop, the service check
// before every call and the wrapped procedures. Every remote-procedure exception is
// printed with the step's name and becomes -1.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "portcourier/Portcourier.h"
#include "portwarden/PortwardenWire.h"
#include "servicelink/ServiceClient.h"

// Where the service is and how long to wait for it: the shared client's options with
// Portwarden's values.
struct PortcourierOptions : servicelink::ServiceClientOptions {
  PortcourierOptions() {
    clientName = "Portcourier";
    programName = "Portwarden";
    mutexName = "PortwardenMutex";
    endpoint = "Portcourier";
    interfaceId = portwarden::kPortwardenInterface;
  }
};

class PortcourierImpl {
 public:
  using Options = PortcourierOptions;

  static constexpr int kRestartEvery = servicelink::ServiceClient::kRestartEvery;
  static constexpr const char* kVersion = "1.1.6.0";

  // Registers (Init); with maxTries set, Initialised() tells whether it succeeded.
  explicit PortcourierImpl(Options options = Options());
  ~PortcourierImpl();
  PortcourierImpl(const PortcourierImpl&) = delete;
  PortcourierImpl& operator=(const PortcourierImpl&) = delete;

  bool Initialised() const { return mClient.Initialised(); }
  std::int32_t Id() const { return mClient.Id(); }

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
  servicelink::ServiceClient mClient;  // this object's own binding and registration
  std::mutex mMutex;
  std::string mVersion = kVersion;
};
