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
#include "hubcourier/MonitorCommands.h"
#include "hubwarden/HubwardenWire.h"
#include "servicelink/ServiceClient.h"

// Where the service is and how long to wait for it: the shared client's options with
// Hubwarden's values.
struct HubcourierOptions : servicelink::ServiceClientOptions {
  HubcourierOptions() {
    clientName = "Hubcourier";
    programName = "Hubwarden";
    mutexName = "HubwardenMutex";
    endpoint = "Hubcourier";
    interfaceId = hubwarden::kHubwardenInterface;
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

  // The maker's monitor commands: each checks the service once, then runs all its transfers
  // under the object's mutex; a broken transfer prints the method's exception line and gives -1.
  int SetCurrentUserColorMode(const Display& kDisplay, Hubcourier::UserColorMode mode);
  int GetCurrentUserColorMode(const Display& kDisplay, Hubcourier::UserColorMode& mode);
  int SetupUserCalibrationData(const Display& kDisplay, Hubcourier::SetupCalibrationData data);
  int SetUserCalibrationGamma(const Display& kDisplay, Hubcourier::ScalerType scalerType,
                              Hubcourier::GammaSetColorType color, Hubcourier::GammaType gammaType,
                              const std::function<double(double)>& kCurve);
  int GetUserCalibrationGamma(const Display& kDisplay, Hubcourier::ScalerType scalerType,
                              Hubcourier::GammaGetColorType color, Hubcourier::GammaType gammaType,
                              std::vector<double>& levels);
  int SetUserCalibrationMatrix(const Display& kDisplay, Hubcourier::UserColorMode mode,
                               Hubcourier::ScalerType scalerType, const Hubcourier::Matrix& kMatrix);
  int GetUserCalibrationMatrix(const Display& kDisplay, Hubcourier::UserColorMode mode,
                               Hubcourier::ScalerType scalerType, Hubcourier::Matrix& matrix);
  int SetupRgbPattern(const Display& kDisplay, Hubcourier::RgbPatternMode pattern, int r, int g, int b);
  int SetCalibrationTime(const Display& kDisplay, Hubcourier::UserColorMode mode, const tm& kTime);
  int GetCalibrationTime(const Display& kDisplay, Hubcourier::UserColorMode mode, tm& time);
  int ClearUserCalibrationUniformityData(const Display& kDisplay, Hubcourier::UserColorMode mode);
  int SetupUserCalibrationUniformityData(const Display& kDisplay, Hubcourier::UserColorMode mode,
                                         const std::vector<double>& kA, const std::vector<double>& kB,
                                         const std::vector<double>& kC);
  int SaveUserCalibrationUniformityData(const Display& kDisplay);
  int SetUserCalibrationUniformity(const Display& kDisplay, Hubcourier::UserColorMode mode,
                                   Hubcourier::UserCalibrationUniformity state);
  int GetUserCalibrationUniformity(const Display& kDisplay, Hubcourier::UserColorMode mode,
                                   Hubcourier::UserCalibrationUniformity& state);
  int SetPresetColorAdditionalMatrix(const Display& kDisplay, Hubcourier::ScalerType scalerType,
                                     const Hubcourier::Matrix& kMatrix);
  int GetPresetColorAdditionalMatrix(const Display& kDisplay, Hubcourier::ScalerType scalerType,
                                     Hubcourier::Matrix& matrix);
  int SetPresetColorAdditionalMatrixStatus(const Display& kDisplay, bool enabled);
  int GetPresetColorAdditionalMatrixStatus(const Display& kDisplay, bool& enabled);
  int GetPanelDefaultMatrix(const Display& kDisplay, std::vector<unsigned char>& bytes);
  int CustomizedCommandsGetMonitorSN(const Display& kDisplay, std::wstring& text);
  int CustomizedCommandsGetMonitorName(const Display& kDisplay, std::wstring& text);
  int CustomizedCommandsGetMonitorPanelName(const Display& kDisplay, std::wstring& text);
  int CustomizedCommandsGetMonitorFwInfo(const Display& kDisplay, std::wstring& text);
  int CustomizedCommandsGetCurrentSourceEDID(const Display& kDisplay, std::vector<unsigned char>& edid);

  // The gamma codec; no transfer, no service check.
  int GetGammaStep(Hubcourier::ScalerType scalerType, Hubcourier::GammaType gammaType, int& points);
  int EncodeDoubleGammaToCharGamma(Hubcourier::ScalerType scalerType, Hubcourier::GammaType gammaType,
                                   const std::vector<double>& kLevels, std::vector<unsigned char>& bytes);
  int DecodeCharGammaToDoubleGamma(Hubcourier::ScalerType scalerType, Hubcourier::GammaType gammaType,
                                   const std::vector<unsigned char>& kBytes, std::vector<double>& levels);

 private:
  using MonitorCommands = hubcourier::MonitorCommands;
  class DisplayTransport;

  int RunCommand(const char* kName, const Display& kDisplay, const std::function<int(MonitorCommands&)>& kRun);
  // The two procedures without lock, check or guard: a broken call throws.
  int CallWriteArray(const Display& kDisplay, int delayMs, const std::vector<std::uint8_t>& kData);
  int CallWriteAndReadArray(const Display& kDisplay, int delayMs, const std::vector<std::uint8_t>& kData,
                            int readSize, std::vector<std::uint8_t>& reply);

  servicelink::ServiceClient mClient;
  std::mutex mMutex;
  std::string mVersion = kVersion;
  // EncodeDoubleGammaToCharGamma's copy of the caller's levels and its read position.
  std::vector<double> mGammaLevels;
  std::size_t mGammaPosition = 0;
};
