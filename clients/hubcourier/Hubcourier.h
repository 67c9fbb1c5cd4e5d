#pragma once

// The client of Hubwarden. Constructing a Hubcourier makes sure the service runs
// (starting it from this library's folder when needed), binds to it and registers the
// process; the methods call the service's procedures; destruction unregisters. Results are
// the service's codes (0 success, -1 failed call, -2 no such display, -6 command failed,
// -8 firmware file missing, -9 firmware update failed, -10 scaler busy).
//
// Firmware progress passes through two process-wide slots, one for scaler and one for hub
// updates: a process runs at most one update of each kind at a time, and the progress
// callable must not call a method of the same object.

#include <functional>
#include <string>
#include <vector>

#define HUBCOURIER_API __attribute__((visibility("default")))

class HubcourierImpl;

class HUBCOURIER_API Hubcourier {
 public:
  struct DisplayEDIDInfo {
    std::vector<unsigned char> edid;
    std::wstring modelName;     // empty for every hub display
    std::wstring serialNumber;
  };

  // One VCP job: operation 0 reads the code, any other value writes it.
  struct JobData {
    int operation = 0;
    int value = 0;
    int maximum = 0;
    int retryInterval = 0;  // milliseconds
    int retryCount = 0;     // attempts of a checked write
    unsigned char vcpCode = 0;
    unsigned char checkVcpCode = 0;
    bool check = false;     // read checkVcpCode back after a write and compare
  };

  struct ScalerUpdateParam {
    long wpAddr = 0;
    long ppAddr = 0;
    long userFlagAddr = 0;
    short startBank = 0;
    char controlBit = 0;
    std::vector<unsigned char> userFlagData;
  };

  // Returns once the service has answered.
  Hubcourier();
  ~Hubcourier();
  Hubcourier(const Hubcourier&) = delete;
  // Each object keeps its own binding and registration: assignment shares nothing and
  // changes nothing.
  Hubcourier& operator=(const Hubcourier& kOther);

  void UpdateDisplay();
  int GetAllDisplayEDID(std::vector<DisplayEDIDInfo>& displays);
  // On success the text ends with the service's terminating zero byte.
  int GetCapabilityString(DisplayEDIDInfo& display, std::string& text);
  int ProcessVCP(DisplayEDIDInfo& display, JobData& job);
  int GetScalerVersion(DisplayEDIDInfo& display, std::string& version);
  int GetHubVersion(DisplayEDIDInfo& display, std::string& version);
  // -8 at once when kFile does not exist; progress runs from 0.0 to 1.0.
  int UpdateScalerFirmware(DisplayEDIDInfo& display, std::string& file, ScalerUpdateParam& param,
                           std::function<void(float)> progress);
  int UpdateHubFirmware(DisplayEDIDInfo& display, std::string& file, std::function<void(float)> progress);
  const std::string Version();

 private:
  HubcourierImpl* mpImpl;
};
