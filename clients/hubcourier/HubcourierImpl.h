#pragma once

// The work behind Hubcourier: the shared service client with Hubwarden's values, the
// wrapped procedures and the two process-wide progress slots that the service's callbacks
// reach during an update.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "hubcourier/Hubcourier.h"
#include "servicelink/ServiceClient.h"

// Where the service is and how long to wait for it: the shared client's options with
// Hubwarden's values.
struct HubcourierOptions : servicelink::ServiceClientOptions {
  HubcourierOptions() {
    clientName = "Hubcourier";
    programName = "Hubwarden";
    mutexName = "HubwardenMutex";
    endpoint = "Hubcourier";
  }
};

class HubcourierImpl {
 public:
  using Options = HubcourierOptions;
  using Display = Hubcourier::DisplayEDIDInfo;

  static constexpr const char* kVersion = "1.4.0.0";
  // Result of an update whose firmware file does not exist.
  static constexpr int kFirmwareFileMissing = -8;

  explicit HubcourierImpl(Options options = Options());
  ~HubcourierImpl();
  HubcourierImpl(const HubcourierImpl&) = delete;
  HubcourierImpl& operator=(const HubcourierImpl&) = delete;

  bool Initialised() const { return mClient.Initialised(); }
  std::int32_t Id() const { return mClient.Id(); }

  void UpdateDisplay();
  int GetAllDisplayEDID(std::vector<Display>& displays);
  int GetCapabilityString(const Display& kDisplay, std::string& text);
  int ProcessVCP(const Display& kDisplay, Hubcourier::JobData& job);
  int GetScalerVersion(const Display& kDisplay, std::string& version);
  int GetHubVersion(const Display& kDisplay, std::string& version);
  int UpdateScalerFirmware(const Display& kDisplay, const std::string& kFile,
                           const Hubcourier::ScalerUpdateParam& kParam, std::function<void(float)> progress);
  int UpdateHubFirmware(const Display& kDisplay, const std::string& kFile, std::function<void(float)> progress);
  // The raw transfers that carry the maker's monitor commands (procedures 11 and 12); on
  // 0 reply holds the bytes read without the source address and the checksum.
  int WriteArray(const Display& kDisplay, int delayMs, const std::vector<std::uint8_t>& kData);
  int WriteAndReadArray(const Display& kDisplay, int delayMs, const std::vector<std::uint8_t>& kData,
                        int readSize, std::vector<std::uint8_t>& reply);
  std::string Version() const { return mVersion; }

 private:
  servicelink::ServiceClient mClient;
  std::mutex mMutex;
  std::string mVersion = kVersion;
};
