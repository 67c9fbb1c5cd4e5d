#pragma once

// The client of Portwarden. Constructing a Portcourier makes sure the service runs
// (starting it from this library's folder when needed), binds to it and registers the
// process; the methods call the service's procedures; destroying the process's last object
// unregisters, so several objects in one process do not end the service under each other.
// Results are the service's codes (0 success, -1 failed call, -2 no such display, -6 VCP
// command failed). Each object has its own binding; the methods of one object are
// serialised.

#include <string>
#include <vector>

#define PORTCOURIER_API __attribute__((visibility("default")))

class PortcourierImpl;

class PORTCOURIER_API Portcourier {
 public:
  struct DisplayEDIDInfo {
    std::vector<unsigned char> edid;
    std::wstring modelName;
    std::wstring serialNumber;
  };

  // One VCP job: operation 0 reads the code, any other value writes it.
  struct JobData {
    int operation = 0;
    int value = 0;
    int maximum = 0;
    int retryInterval = 0;  // milliseconds
    int retryCount = 0;     // extra attempts of a checked write
    unsigned char vcpCode = 0;
    unsigned char checkVcpCode = 0;
    bool check = false;     // read checkVcpCode back after a write and compare
  };

  // The display orientation (an int, so any value a caller passes stays defined).
  enum RotationAngle : int { Rotate0 = 0, Rotate90 = 1, Rotate180 = 2, Rotate270 = 3 };

  // Returns once the service has answered.
  Portcourier();
  ~Portcourier();
  Portcourier(const Portcourier&) = delete;
  // Each object keeps its own binding and registration: assignment shares nothing and
  // changes nothing.
  Portcourier& operator=(const Portcourier& kOther);

  int GetAllDisplayEDID(std::vector<DisplayEDIDInfo>& displays);
  // On success kText holds the capability string with its terminating NUL counted.
  int GetCapabilityString(DisplayEDIDInfo& display, std::string& text);
  int GetMonitorRotationByOSApi(DisplayEDIDInfo& display, RotationAngle& angle);
  int ProcessVCP(DisplayEDIDInfo& display, JobData& job);
  int SetMonitorRotationByOSApi(DisplayEDIDInfo& display, RotationAngle angle);
  void UpdateDisplay();
  const std::string Version();

 private:
  PortcourierImpl* mpImpl;
};
