#pragma once

// The client of Hubwarden. Constructing a Hubcourier makes sure the service runs
// (starting it from this library's folder when needed), binds to it and registers the
// process; the methods call the service's procedures; destruction unregisters. Results are
// the service's codes (0 success, -1 failed call, -2 no such display, -6 command failed,
// -8 firmware file missing, -9 firmware update failed, -10 scaler busy); the monitor
// commands add -7 for an answer that fails its check or cannot be decoded.
//
// Firmware progress passes through two process-wide slots, one for scaler and one for hub
// updates: a process runs at most one update of each kind at a time, and the progress
// callable must not call a method of the same object.

#include <ctime>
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

  // The monitor's own values, each sent as the low byte of the caller's value.
  enum UserColorMode : int {};
  enum GammaGetColorType : int {};
  enum GammaSetColorType : int {};
  enum UserCalibrationUniformity : int {};
  enum RgbPatternMode : int {};
  enum SetupCalibrationData : int {};
  // The scaler generation, which picks the gamma layouts and the matrix word.
  enum ScalerType : int { ScalerType0 = 0, ScalerType1 = 1 };
  // Gamma table kinds: 1 to 3 share the breakpoint layout, 241 to 243 the segment layout.
  enum GammaType : int { Gamma1 = 1, Gamma2 = 2, Gamma3 = 3, Gamma241 = 241, Gamma242 = 242, Gamma243 = 243 };

  // Three rows of three values.
  using Matrix = std::vector<std::vector<double>>;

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

  // The maker's monitor commands. Besides the service's codes: -1 when nothing valid can be
  // sent (a pair without a gamma coding, a matrix that is not 3 by 3, values that do not fit
  // their fields, empty or unequal uniformity vectors); -6 when a chunked read (gamma table,
  // EDID) or the colour mode answer fails; -7 when any other answer or its decoding fails.
  // A chunked write stops at its first failed chunk and returns that chunk's code.
  int SetCurrentUserColorMode(DisplayEDIDInfo& display, UserColorMode& mode);
  int GetCurrentUserColorMode(DisplayEDIDInfo& display, UserColorMode& mode);
  int SetupUserCalibrationData(DisplayEDIDInfo& display, SetupCalibrationData& data);
  // The curve is called once per table point, in point order, with levels 0.0 to 1.0.
  int SetUserCalibrationGamma(DisplayEDIDInfo& display, ScalerType& scalerType, GammaSetColorType& color,
                              GammaType& gammaType, std::function<double(double)> curve);
  int GetUserCalibrationGamma(DisplayEDIDInfo& display, ScalerType& scalerType, GammaGetColorType& color,
                              GammaType& gammaType, std::vector<double>& levels);
  int SetUserCalibrationMatrix(DisplayEDIDInfo& display, UserColorMode& mode, ScalerType& scalerType,
                               Matrix& matrix);
  int GetUserCalibrationMatrix(DisplayEDIDInfo& display, UserColorMode& mode, ScalerType& scalerType,
                               Matrix& matrix);
  // r, g and b are 16-bit values.
  int SetupRgbPattern(DisplayEDIDInfo& display, RgbPatternMode& pattern, int r, int g, int b);
  // Day, month, year (2000 to 2255), hour and minute; seconds are not sent.
  int SetCalibrationTime(DisplayEDIDInfo& display, UserColorMode& mode, tm& time);
  int GetCalibrationTime(DisplayEDIDInfo& display, UserColorMode& mode, tm& time);
  int ClearUserCalibrationUniformityData(DisplayEDIDInfo& display, UserColorMode& mode);
  // One point per index of a, b and c; each value x is sent as round((1 - x) * 4095), which
  // must fit 13 bits (x from 0.0 to just over 2.0).
  int SetupUserCalibrationUniformityData(DisplayEDIDInfo& display, UserColorMode& mode, std::vector<double>& a,
                                         std::vector<double>& b, std::vector<double>& c);
  int SaveUserCalibrationUniformityData(DisplayEDIDInfo& display);
  int SetUserCalibrationUniformity(DisplayEDIDInfo& display, UserColorMode& mode,
                                   UserCalibrationUniformity& state);
  int GetUserCalibrationUniformity(DisplayEDIDInfo& display, UserColorMode& mode,
                                   UserCalibrationUniformity& state);
  int SetPresetColorAdditionalMatrix(DisplayEDIDInfo& display, ScalerType& scalerType, Matrix& matrix);
  int GetPresetColorAdditionalMatrix(DisplayEDIDInfo& display, ScalerType& scalerType, Matrix& matrix);
  int SetPresetColorAdditionalMatrixStatus(DisplayEDIDInfo& display, bool& enabled);
  int GetPresetColorAdditionalMatrixStatus(DisplayEDIDInfo& display, bool& enabled);
  // The panel's 10 bytes as they are.
  int GetPanelDefaultMatrix(DisplayEDIDInfo& display, std::vector<unsigned char>& bytes);
  // The printable characters of the monitor's identity texts.
  int CustomizedCommandsGetMonitorSN(DisplayEDIDInfo& display, std::wstring& text);
  int CustomizedCommandsGetMonitorName(DisplayEDIDInfo& display, std::wstring& text);
  int CustomizedCommandsGetMonitorPanelName(DisplayEDIDInfo& display, std::wstring& text);
  int CustomizedCommandsGetMonitorFwInfo(DisplayEDIDInfo& display, std::wstring& text);
  // The 128-byte EDID block of the current input.
  int CustomizedCommandsGetCurrentSourceEDID(DisplayEDIDInfo& display, std::vector<unsigned char>& edid);

  // The gamma codec without any transfer. -1 for a pair without a coding.
  int GetGammaStep(ScalerType& scalerType, GammaType& gammaType, int& points);
  // Level j goes to point j; points past the end of levels take its last value.
  int EncodeDoubleGammaToCharGamma(ScalerType& scalerType, GammaType& gammaType, std::vector<double>& levels,
                                   std::vector<unsigned char>& bytes);
  int DecodeCharGammaToDoubleGamma(ScalerType& scalerType, GammaType& gammaType, std::vector<unsigned char>& bytes,
                                   std::vector<double>& levels);

 private:
  HubcourierImpl* mpImpl;
};
