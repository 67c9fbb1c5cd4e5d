/*
 * Carries out Hubcourier's calls against the service through one ServiceClient, always with the
 * object's mutex held and after CheckService. Single calls go through servicelink helpers or
 * mClient.Run, with a lambda that starts the request from DisplayRequest using the client's id and
 * the display's model name and serial number. Firmware updates also publish their progress
 * callable in a process-wide slot that the RPC callbacks read while the call runs. Calibration
 * commands run through RunCommand, where MonitorCommands sends its transfers through
 * DisplayTransport into CallWriteArray and CallWriteAndReadArray. Gamma encoding and decoding run
 * locally in GammaCodec.
 */
#include "hubcourier/HubcourierImpl.h"

#include <sys/stat.h>

#include <algorithm>

#include "hubcourier/GammaCodec.h"
#include "hubwarden/HubwardenWire.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "servicelink/DisplayCalls.h"

namespace {

using platform::WireReader;
using platform::WireWriter;
using servicelink::ServiceClient;

// The progress slots of the process: filled by an update method for the length of its
// call, run by the service's callbacks.
std::function<void(float)> gScalerProgress;
// Both slots are globals shared by every HubcourierImpl, while mMutex belongs to one object. Only
// the header's rule of one update of each kind at a time keeps two objects from overwriting each
// other's callable.
std::function<void(float)> gHubProgress;

// Callback routines by number: 0 scaler progress, 1 hub progress. A slot left empty
// (an update called without a callable) drops the report.
const platform::RpcCallbacks& ProgressCallbacks() {
  // A function-local static, built once on first use and shared by both update methods.
  static const platform::RpcCallbacks kCallbacks = {
      [](WireReader& arguments) {
        const float kValue = arguments.ReadFloat();
        // The callable runs only when Finish accepts the arguments; otherwise the report is
        // dropped.
        if (arguments.Finish() && gScalerProgress) gScalerProgress(kValue);
      },
      [](WireReader& arguments) {
        const float kValue = arguments.ReadFloat();
        if (arguments.Finish() && gHubProgress) gHubProgress(kValue);
      }};
  return kCallbacks;
}

WireWriter DisplayRequest(std::int32_t id, const Hubcourier::DisplayEDIDInfo& kDisplay) {
  // Only the model name and serial number identify the display; its EDID bytes are not sent.
  return servicelink::DisplayRequest(id, kDisplay.modelName, kDisplay.serialNumber);
}

// The display arguments under the id the client holds when the attempt is sent.
servicelink::RequestBuilder DisplayArguments(const ServiceClient& kClient, const Hubcourier::DisplayEDIDInfo& kDisplay) {
  // Captures both by reference, so the builder may be used only during the method that made it.
  return [&kClient, &kDisplay] { return DisplayRequest(kClient.Id(), kDisplay); };
}

bool FileExists(const std::string& kFile) {
  struct stat status {};
  // Any stat failure counts as missing, and a directory counts as existing.
  return ::stat(kFile.c_str(), &status) == 0;
}

}  // namespace

// mClient.Init runs here, which is what makes construction wait for the service as the header
// describes.
HubcourierImpl::HubcourierImpl(Options options) : mClient(std::move(options)) { mClient.Init(); }

HubcourierImpl::~HubcourierImpl() {
  // Release runs under the mutex, so it comes after any call that holds the mutex has finished.
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.Release();
}

void HubcourierImpl::UpdateDisplay() {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  // The service's result says nothing the caller could act on.
  servicelink::CallForResult(mClient, "UpdateDisplay", hubwarden::kIpcUpdateDisplay, [] { return WireWriter(); });
}

int HubcourierImpl::GetAllDisplayEDID(std::vector<Display>& displays) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::GetAllDisplays(mClient, "GetAllDisplayEDID", hubwarden::kIpcGetAllDisplayEDID, displays);
}

int HubcourierImpl::GetCapabilityString(const Display& kDisplay, std::string& text) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::GetDisplayText(mClient, "GetCapabilityString", hubwarden::kIpcGetCapabilityString,
                                     DisplayArguments(mClient, kDisplay), text);
}

int HubcourierImpl::ProcessVCP(const Display& kDisplay, Hubcourier::JobData& job) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::ProcessVcpJob(mClient, "ProcessVCP", hubwarden::kIpcProcessVCP,
                                    DisplayArguments(mClient, kDisplay), job);
}

int HubcourierImpl::GetScalerVersion(const Display& kDisplay, std::string& version) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::GetDisplayText(mClient, "GetScalerVersion", hubwarden::kIpcGetScalerVersion,
                                     DisplayArguments(mClient, kDisplay), version);
}

int HubcourierImpl::GetHubVersion(const Display& kDisplay, std::string& version) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::GetDisplayText(mClient, "GetHubVersion", hubwarden::kIpcGetHubVersion,
                                     DisplayArguments(mClient, kDisplay), version);
}

int HubcourierImpl::UpdateScalerFirmware(const Display& kDisplay, const std::string& kFile,
                                         const Hubcourier::ScalerUpdateParam& kParam,
                                         std::function<void(float)> progress) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Checked before the slot or the service is touched, so a missing file sends nothing and leaves
  // the slot as it was.
  if (!FileExists(kFile)) return kFirmwareFileMissing;
  // Filled before the call, so the service's progress callbacks during the call find the callable.
  gScalerProgress = std::move(progress);
  mClient.CheckService();
  // The request is built inside the lambda, so each time Run invokes it the request carries
  // mClient.Id() as it is at that moment.
  const int kResult = mClient.Run("UpdateScalerFirmware", [&] {
    WireWriter request = DisplayRequest(mClient.Id(), kDisplay);
    request.WriteString(kFile);
    // The casts keep only the low bits: a wpAddr of 0x100000010 is sent as 0x10, and a startBank
    // of -1 as 0xFFFF.
    request.WriteU32(static_cast<std::uint32_t>(kParam.wpAddr));
    request.WriteU32(static_cast<std::uint32_t>(kParam.ppAddr));
    request.WriteU32(static_cast<std::uint32_t>(kParam.userFlagAddr));
    request.WriteU16(static_cast<std::uint16_t>(kParam.startBank));
    request.WriteU8(static_cast<std::uint8_t>(kParam.controlBit));
    // These writes set the request's field order, so they must stay in the order the service reads
    // them.
    request.WriteByteBuffer(kParam.userFlagData.data(), kParam.userFlagData.size());
    const std::vector<std::uint8_t> kResponse =
        mClient.Call(hubwarden::kIpcScalerFirmwareUpdateV3, request, &ProgressCallbacks());
    WireReader reader(kResponse);
    const std::int32_t kServiceResult = reader.ReadI32();
    // If FinishOrThrow throws, the next line is skipped and the slot keeps the callable until a
    // later update replaces it.
    reader.FinishOrThrow();
    // The slot is emptied once the call has returned normally.
    gScalerProgress = nullptr;
    return kServiceResult;
  });
  return kResult;
}

int HubcourierImpl::UpdateHubFirmware(const Display& kDisplay, const std::string& kFile,
                                      std::function<void(float)> progress) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Same order as the scaler update: file check, slot, CheckService, then the call.
  if (!FileExists(kFile)) return kFirmwareFileMissing;
  gHubProgress = std::move(progress);
  mClient.CheckService();
  return mClient.Run("UpdateHubFirmware", [&] {
    WireWriter request = DisplayRequest(mClient.Id(), kDisplay);
    request.WriteString(kFile);
    const std::vector<std::uint8_t> kResponse =
        mClient.Call(hubwarden::kIpcHubFirmwareUpdate, request, &ProgressCallbacks());
    WireReader reader(kResponse);
    const std::int32_t kServiceResult = reader.ReadI32();
    reader.FinishOrThrow();
    gHubProgress = nullptr;
    return kServiceResult;
  });
}

namespace {

// After the display fields come the delay, the data's length as a 32-bit count, and then the data
// itself.
WireWriter ArrayRequest(std::int32_t id, const Hubcourier::DisplayEDIDInfo& kDisplay, int delayMs,
                        const std::vector<std::uint8_t>& kData) {
  WireWriter request = DisplayRequest(id, kDisplay);
  request.WriteI32(delayMs);
  request.WriteI32(static_cast<std::int32_t>(kData.size()));
  request.WriteByteBuffer(kData);
  return request;
}

}  // namespace

// Takes no lock and makes no CheckService or Run call, so the caller must already hold mMutex, as
// WriteArray and RunCommand's transport do.
int HubcourierImpl::CallWriteArray(const Display& kDisplay, int delayMs, const std::vector<std::uint8_t>& kData) {
  const std::vector<std::uint8_t> kResponse =
      mClient.Call(hubwarden::kIpcWriteArray, ArrayRequest(mClient.Id(), kDisplay, delayMs, kData));
  WireReader reader(kResponse);
  const std::int32_t kResult = reader.ReadI32();
  reader.FinishOrThrow();
  return kResult;
}

int HubcourierImpl::CallWriteAndReadArray(const Display& kDisplay, int delayMs, const std::vector<std::uint8_t>& kData,
                                          int readSize, std::vector<std::uint8_t>& reply) {
  WireWriter request = ArrayRequest(mClient.Id(), kDisplay, delayMs, kData);
  // readSize is appended after the array fields, so this request differs from WriteArray's only by
  // this trailing count.
  request.WriteI32(readSize);
  const std::vector<std::uint8_t> kResponse = mClient.Call(hubwarden::kIpcWriteAndReadArray, request);
  WireReader reader(kResponse);
  const std::int32_t kResult = reader.ReadI32();
  // The reply bytes are optional on the wire: a presence flag, then the buffer only when the flag
  // is set.
  const bool kPresent = reader.ReadPresence();
  std::vector<std::uint8_t> bytes;
  if (kPresent) bytes = reader.ReadByteBuffer();
  reader.FinishOrThrow();
  // reply changes only for a result of 0 with bytes present. A failed result, an absent buffer or
  // a throw from FinishOrThrow leaves it as the caller passed it.
  if (kResult == 0 && kPresent) reply = std::move(bytes);
  return kResult;
}

int HubcourierImpl::WriteArray(const Display& kDisplay, int delayMs, const std::vector<std::uint8_t>& kData) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  // A single transfer goes through Run, while the transfers of a calibration command go through
  // ServiceClient::Guarded in RunCommand.
  return mClient.Run("WriteArray", [&] { return CallWriteArray(kDisplay, delayMs, kData); });
}

int HubcourierImpl::WriteAndReadArray(const Display& kDisplay, int delayMs, const std::vector<std::uint8_t>& kData,
                                      int readSize, std::vector<std::uint8_t>& reply) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return mClient.Run("WriteAndReadArray",
                     [&] { return CallWriteAndReadArray(kDisplay, delayMs, kData, readSize, reply); });
}

// The commands' transfers to one display, inside the method that holds the mutex.
class HubcourierImpl::DisplayTransport final : public hubcourier::CommandTransport {
 public:
  // Holds references only; it lives on the stack of RunCommand's lambda and must not outlive it.
  DisplayTransport(HubcourierImpl& impl, const Display& kDisplay) : mImpl(impl), mDisplay(kDisplay) {}
  // Each transfer is its own service call, made while RunCommand still holds mMutex.
  int Write(int delayMs, const std::vector<std::uint8_t>& kMessage) override {
    return mImpl.CallWriteArray(mDisplay, delayMs, kMessage);
  }
  int Query(int delayMs, const std::vector<std::uint8_t>& kMessage, int readSize,
            std::vector<std::uint8_t>& reply) override {
    return mImpl.CallWriteAndReadArray(mDisplay, delayMs, kMessage, readSize, reply);
  }

 private:
  HubcourierImpl& mImpl;
  const Display& mDisplay;
};

int HubcourierImpl::RunCommand(const char* kName, const Display& kDisplay,
                               const std::function<int(MonitorCommands&)>& kRun) {
  // The lock is held across every transfer of the command, so no other call on this object can
  // come between them.
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  // Not sent again when refused: a command of several transfers may have partly run.
  return ServiceClient::Guarded(kName, [&] {
    // Each command gets a new transport and MonitorCommands, so nothing carries over between
    // commands.
    DisplayTransport transport(*this, kDisplay);
    MonitorCommands commands(transport);
    return kRun(commands);
  });
}

// This and each method below wrap one MonitorCommands call in RunCommand, passing their own name
// on to Guarded.
int HubcourierImpl::SetCurrentUserColorMode(const Display& kDisplay, Hubcourier::UserColorMode mode) {
  return RunCommand("SetCurrentUserColorMode", kDisplay,
                    [&](MonitorCommands& commands) { return commands.SetCurrentUserColorMode(mode); });
}

int HubcourierImpl::GetCurrentUserColorMode(const Display& kDisplay, Hubcourier::UserColorMode& mode) {
  return RunCommand("GetCurrentUserColorMode", kDisplay,
                    [&](MonitorCommands& commands) { return commands.GetCurrentUserColorMode(mode); });
}

int HubcourierImpl::SetupUserCalibrationData(const Display& kDisplay, Hubcourier::SetupCalibrationData data) {
  return RunCommand("SetupUserCalibrationData", kDisplay,
                    [&](MonitorCommands& commands) { return commands.SetupUserCalibrationData(data); });
}

int HubcourierImpl::SetUserCalibrationGamma(const Display& kDisplay, Hubcourier::ScalerType scalerType,
                                            Hubcourier::GammaSetColorType color, Hubcourier::GammaType gammaType,
                                            const std::function<double(double)>& kCurve) {
  return RunCommand("SetUserCalibrationGamma", kDisplay, [&](MonitorCommands& commands) {
    return commands.SetUserCalibrationGamma(scalerType, color, gammaType, kCurve);
  });
}

int HubcourierImpl::GetUserCalibrationGamma(const Display& kDisplay, Hubcourier::ScalerType scalerType,
                                            Hubcourier::GammaGetColorType color, Hubcourier::GammaType gammaType,
                                            std::vector<double>& levels) {
  return RunCommand("GetUserCalibrationGamma", kDisplay, [&](MonitorCommands& commands) {
    return commands.GetUserCalibrationGamma(scalerType, color, gammaType, levels);
  });
}

int HubcourierImpl::SetUserCalibrationMatrix(const Display& kDisplay, Hubcourier::UserColorMode mode,
                                             Hubcourier::ScalerType scalerType, const Hubcourier::Matrix& kMatrix) {
  return RunCommand("SetUserCalibrationMatrix", kDisplay, [&](MonitorCommands& commands) {
    return commands.SetUserCalibrationMatrix(mode, scalerType, kMatrix);
  });
}

int HubcourierImpl::GetUserCalibrationMatrix(const Display& kDisplay, Hubcourier::UserColorMode mode,
                                             Hubcourier::ScalerType scalerType, Hubcourier::Matrix& matrix) {
  return RunCommand("GetUserCalibrationMatrix", kDisplay, [&](MonitorCommands& commands) {
    return commands.GetUserCalibrationMatrix(mode, scalerType, matrix);
  });
}

int HubcourierImpl::SetupRgbPattern(const Display& kDisplay, Hubcourier::RgbPatternMode pattern, int r, int g, int b) {
  return RunCommand("SetupRgbPattern", kDisplay,
                    [&](MonitorCommands& commands) { return commands.SetupRgbPattern(pattern, r, g, b); });
}

int HubcourierImpl::SetCalibrationTime(const Display& kDisplay, Hubcourier::UserColorMode mode, const tm& kTime) {
  return RunCommand("SetCalibrationTime", kDisplay,
                    [&](MonitorCommands& commands) { return commands.SetCalibrationTime(mode, kTime); });
}

int HubcourierImpl::GetCalibrationTime(const Display& kDisplay, Hubcourier::UserColorMode mode, tm& time) {
  return RunCommand("GetCalibrationTime", kDisplay,
                    [&](MonitorCommands& commands) { return commands.GetCalibrationTime(mode, time); });
}

int HubcourierImpl::ClearUserCalibrationUniformityData(const Display& kDisplay, Hubcourier::UserColorMode mode) {
  return RunCommand("ClearUserCalibrationUniformityData", kDisplay,
                    [&](MonitorCommands& commands) { return commands.ClearUserCalibrationUniformityData(mode); });
}

int HubcourierImpl::SetupUserCalibrationUniformityData(const Display& kDisplay, Hubcourier::UserColorMode mode,
                                                       const std::vector<double>& kA, const std::vector<double>& kB,
                                                       const std::vector<double>& kC) {
  return RunCommand("SetupUserCalibrationUniformityData", kDisplay, [&](MonitorCommands& commands) {
    return commands.SetupUserCalibrationUniformityData(mode, kA, kB, kC);
  });
}

int HubcourierImpl::SaveUserCalibrationUniformityData(const Display& kDisplay) {
  return RunCommand("SaveUserCalibrationUniformityData", kDisplay,
                    [&](MonitorCommands& commands) { return commands.SaveUserCalibrationUniformityData(); });
}

int HubcourierImpl::SetUserCalibrationUniformity(const Display& kDisplay, Hubcourier::UserColorMode mode,
                                                 Hubcourier::UserCalibrationUniformity state) {
  return RunCommand("SetUserCalibrationUniformity", kDisplay,
                    [&](MonitorCommands& commands) { return commands.SetUserCalibrationUniformity(mode, state); });
}

int HubcourierImpl::GetUserCalibrationUniformity(const Display& kDisplay, Hubcourier::UserColorMode mode,
                                                 Hubcourier::UserCalibrationUniformity& state) {
  return RunCommand("GetUserCalibrationUniformity", kDisplay,
                    [&](MonitorCommands& commands) { return commands.GetUserCalibrationUniformity(mode, state); });
}

int HubcourierImpl::SetPresetColorAdditionalMatrix(const Display& kDisplay, Hubcourier::ScalerType scalerType,
                                                   const Hubcourier::Matrix& kMatrix) {
  return RunCommand("SetPresetColorAdditionalMatrix", kDisplay, [&](MonitorCommands& commands) {
    return commands.SetPresetColorAdditionalMatrix(scalerType, kMatrix);
  });
}

int HubcourierImpl::GetPresetColorAdditionalMatrix(const Display& kDisplay, Hubcourier::ScalerType scalerType,
                                                   Hubcourier::Matrix& matrix) {
  return RunCommand("GetPresetColorAdditionalMatrix", kDisplay, [&](MonitorCommands& commands) {
    return commands.GetPresetColorAdditionalMatrix(scalerType, matrix);
  });
}

int HubcourierImpl::SetPresetColorAdditionalMatrixStatus(const Display& kDisplay, bool enabled) {
  return RunCommand("SetPresetColorAdditionalMatrixStatus", kDisplay,
                    [&](MonitorCommands& commands) { return commands.SetPresetColorAdditionalMatrixStatus(enabled); });
}

int HubcourierImpl::GetPresetColorAdditionalMatrixStatus(const Display& kDisplay, bool& enabled) {
  return RunCommand("GetPresetColorAdditionalMatrixStatus", kDisplay,
                    [&](MonitorCommands& commands) { return commands.GetPresetColorAdditionalMatrixStatus(enabled); });
}

int HubcourierImpl::GetPanelDefaultMatrix(const Display& kDisplay, std::vector<unsigned char>& bytes) {
  return RunCommand("GetPanelDefaultMatrix", kDisplay,
                    [&](MonitorCommands& commands) { return commands.GetPanelDefaultMatrix(bytes); });
}

// The four CustomizedCommands methods differ only in the MonitorCommands getter they call.
int HubcourierImpl::CustomizedCommandsGetMonitorSN(const Display& kDisplay, std::wstring& text) {
  return RunCommand("CustomizedCommandsGetMonitorSN", kDisplay,
                    [&](MonitorCommands& commands) { return commands.GetMonitorSN(text); });
}

int HubcourierImpl::CustomizedCommandsGetMonitorName(const Display& kDisplay, std::wstring& text) {
  return RunCommand("CustomizedCommandsGetMonitorName", kDisplay,
                    [&](MonitorCommands& commands) { return commands.GetMonitorName(text); });
}

int HubcourierImpl::CustomizedCommandsGetMonitorPanelName(const Display& kDisplay, std::wstring& text) {
  return RunCommand("CustomizedCommandsGetMonitorPanelName", kDisplay,
                    [&](MonitorCommands& commands) { return commands.GetMonitorPanelName(text); });
}

int HubcourierImpl::CustomizedCommandsGetMonitorFwInfo(const Display& kDisplay, std::wstring& text) {
  return RunCommand("CustomizedCommandsGetMonitorFwInfo", kDisplay,
                    [&](MonitorCommands& commands) { return commands.GetMonitorFwInfo(text); });
}

int HubcourierImpl::CustomizedCommandsGetCurrentSourceEDID(const Display& kDisplay, std::vector<unsigned char>& edid) {
  return RunCommand("CustomizedCommandsGetCurrentSourceEDID", kDisplay,
                    [&](MonitorCommands& commands) { return commands.GetCurrentSourceEDID(edid); });
}

// Nothing here reaches the service; the mutex only orders this call with the object's other calls.
// An unknown pair returns -1 and leaves points as it was.
int HubcourierImpl::GetGammaStep(Hubcourier::ScalerType scalerType, Hubcourier::GammaType gammaType, int& points) {
  std::lock_guard<std::mutex> lock(mMutex);
  return hubcourier::GetGammaStep(scalerType, gammaType, points);
}

// The curve handed to EncodeGamma ignores its input and returns kLevels in turn. This works
// because the codec calls it once per point in point order, so the n-th call gets kLevels[n].
int HubcourierImpl::EncodeDoubleGammaToCharGamma(Hubcourier::ScalerType scalerType, Hubcourier::GammaType gammaType,
                                                 const std::vector<double>& kLevels,
                                                 std::vector<unsigned char>& bytes) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The encoder needs at least one level to hand out.
  if (kLevels.empty()) return -1;
  // Kept in members so the lambda, which captures only this, can read them. The mutex protects
  // them, and they stay set after the call.
  mGammaLevels = kLevels;
  mGammaPosition = 0;
  const auto kNextLevel = [this](double) {
    // Past the end the last level repeats. With 3 levels for 65 breakpoint points, points 2 to 64
    // all get kLevels[2], and extra levels are never read.
    const double kLevel = mGammaLevels[std::min(mGammaPosition, mGammaLevels.size() - 1)];
    ++mGammaPosition;
    return kLevel;
  };
  std::vector<std::uint8_t> packed;
  // A gamma kind without a coding returns -1, and a scaler type other than 0 and 1 returns 0 with
  // no bytes.
  const int kResult = hubcourier::EncodeGamma(scalerType, gammaType, kNextLevel, packed);
  // bytes is replaced only on success, so it keeps its content when the encoder returns -1.
  if (kResult == 0) bytes.assign(packed.begin(), packed.end());
  return kResult;
}

int HubcourierImpl::DecodeCharGammaToDoubleGamma(Hubcourier::ScalerType scalerType, Hubcourier::GammaType gammaType,
                                                 const std::vector<unsigned char>& kBytes,
                                                 std::vector<double>& levels) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Copies the input into a std::uint8_t vector for the codec. DecodeGamma clears levels except
  // for an unknown gamma kind.
  return hubcourier::DecodeGamma(scalerType, gammaType, std::vector<std::uint8_t>(kBytes.begin(), kBytes.end()),
                                 levels);
}
