#include "hubcourier/HubcourierImpl.h"

#include <sys/stat.h>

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
std::function<void(float)> gHubProgress;

// Callback routines by number: 0 scaler progress, 1 hub progress. A slot left empty
// (an update called without a callable) drops the report.
const platform::RpcCallbacks& ProgressCallbacks() {
  static const platform::RpcCallbacks kCallbacks = {
      [](WireReader& arguments) {
        const float kValue = arguments.ReadFloat();
        if (arguments.Finish() && gScalerProgress) gScalerProgress(kValue);
      },
      [](WireReader& arguments) {
        const float kValue = arguments.ReadFloat();
        if (arguments.Finish() && gHubProgress) gHubProgress(kValue);
      }};
  return kCallbacks;
}

WireWriter DisplayRequest(std::int32_t id, const Hubcourier::DisplayEDIDInfo& kDisplay) {
  return servicelink::DisplayRequest(id, kDisplay.modelName, kDisplay.serialNumber);
}

bool FileExists(const std::string& kFile) {
  struct stat status {};
  return ::stat(kFile.c_str(), &status) == 0;
}

}  // namespace

HubcourierImpl::HubcourierImpl(Options options) : mClient(std::move(options)) { mClient.Init(); }

HubcourierImpl::~HubcourierImpl() {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.Release();
}

void HubcourierImpl::UpdateDisplay() {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  // The service's result says nothing the caller could act on.
  servicelink::CallForResult(mClient, "UpdateDisplay", hubwarden::kIpcUpdateDisplay, WireWriter());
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
                                     DisplayRequest(mClient.Id(), kDisplay), text);
}

int HubcourierImpl::ProcessVCP(const Display& kDisplay, Hubcourier::JobData& job) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::ProcessVcpJob(mClient, "ProcessVCP", hubwarden::kIpcProcessVCP,
                                    DisplayRequest(mClient.Id(), kDisplay), job);
}

int HubcourierImpl::GetScalerVersion(const Display& kDisplay, std::string& version) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::GetDisplayText(mClient, "GetScalerVersion", hubwarden::kIpcGetScalerVersion,
                                     DisplayRequest(mClient.Id(), kDisplay), version);
}

int HubcourierImpl::GetHubVersion(const Display& kDisplay, std::string& version) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::GetDisplayText(mClient, "GetHubVersion", hubwarden::kIpcGetHubVersion,
                                     DisplayRequest(mClient.Id(), kDisplay), version);
}

int HubcourierImpl::UpdateScalerFirmware(const Display& kDisplay, const std::string& kFile,
                                         const Hubcourier::ScalerUpdateParam& kParam,
                                         std::function<void(float)> progress) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!FileExists(kFile)) return kFirmwareFileMissing;
  gScalerProgress = std::move(progress);
  mClient.CheckService();
  const int kResult = mClient.Run("UpdateScalerFirmware", [&] {
    WireWriter request = DisplayRequest(mClient.Id(), kDisplay);
    request.WriteString(kFile);
    request.WriteU32(static_cast<std::uint32_t>(kParam.wpAddr));
    request.WriteU32(static_cast<std::uint32_t>(kParam.ppAddr));
    request.WriteU32(static_cast<std::uint32_t>(kParam.userFlagAddr));
    request.WriteU16(static_cast<std::uint16_t>(kParam.startBank));
    request.WriteU8(static_cast<std::uint8_t>(kParam.controlBit));
    request.WriteByteBuffer(kParam.userFlagData.data(), kParam.userFlagData.size());
    const std::vector<std::uint8_t> kResponse =
        mClient.Call(hubwarden::kIpcScalerFirmwareUpdateV3, request, &ProgressCallbacks());
    WireReader reader(kResponse);
    const std::int32_t kServiceResult = reader.ReadI32();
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

WireWriter ArrayRequest(std::int32_t id, const Hubcourier::DisplayEDIDInfo& kDisplay, int delayMs,
                        const std::vector<std::uint8_t>& kData) {
  WireWriter request = DisplayRequest(id, kDisplay);
  request.WriteI32(delayMs);
  request.WriteI32(static_cast<std::int32_t>(kData.size()));
  request.WriteByteBuffer(kData);
  return request;
}

}  // namespace

int HubcourierImpl::WriteArray(const Display& kDisplay, int delayMs, const std::vector<std::uint8_t>& kData) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::CallForResult(mClient, "WriteArray", hubwarden::kIpcWriteArray,
                                    ArrayRequest(mClient.Id(), kDisplay, delayMs, kData));
}

int HubcourierImpl::WriteAndReadArray(const Display& kDisplay, int delayMs, const std::vector<std::uint8_t>& kData,
                                      int readSize, std::vector<std::uint8_t>& reply) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return mClient.Run("WriteAndReadArray", [&] {
    WireWriter request = ArrayRequest(mClient.Id(), kDisplay, delayMs, kData);
    request.WriteI32(readSize);
    const std::vector<std::uint8_t> kResponse = mClient.Call(hubwarden::kIpcWriteAndReadArray, request);
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    const bool kPresent = reader.ReadPresence();
    std::vector<std::uint8_t> bytes;
    if (kPresent) bytes = reader.ReadByteBuffer();
    reader.FinishOrThrow();
    if (kResult == 0 && kPresent) reply = std::move(bytes);
    return kResult;
  });
}
