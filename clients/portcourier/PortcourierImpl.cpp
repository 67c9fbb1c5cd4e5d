#include "portcourier/PortcourierImpl.h"

#include "common/IpcVcpJob.h"
#include "module/ModuleFolder.h"
#include "portwarden/PortwardenWire.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"

namespace {

using platform::WireReader;
using platform::WireWriter;

using servicelink::ServiceClient;

WireWriter DisplayRequest(std::int32_t id, const Portcourier::DisplayEDIDInfo& kDisplay) {
  return servicelink::DisplayRequest(id, kDisplay.modelName, kDisplay.serialNumber);
}

}  // namespace

servicelink::ServiceClientOptions PortcourierImpl::ClientOptions(const Options& kOptions) {
  servicelink::ServiceClientOptions options;
  options.clientName = "Portcourier";
  options.serviceFolder = kOptions.serviceFolder.empty() ? ORBIS_THIS_MODULE_FOLDER() : kOptions.serviceFolder;
  options.programName = kOptions.programName;
  options.mutexName = kOptions.mutexName;
  options.endpoint = kOptions.endpoint;
  options.pSleeper = kOptions.pSleeper;
  options.maxTries = kOptions.maxTries;
  return options;
}

PortcourierImpl::PortcourierImpl(Options options) : mClient(ClientOptions(options)) { mClient.Init(); }

PortcourierImpl::~PortcourierImpl() {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.Release();
}

int PortcourierImpl::GetAllDisplayEDID(std::vector<Portcourier::DisplayEDIDInfo>& displays) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  displays.clear();
  return ServiceClient::Guarded("GetAllDisplayEDID", [&] {
    WireWriter request;
    request.WriteI32(mClient.Id());
    const std::vector<std::uint8_t> kResponse = mClient.Call(portwarden::kIpcGetAllDisplayEDID, request);
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    const std::size_t kCount = reader.ReadCount(3);
    std::vector<Portcourier::DisplayEDIDInfo> list(kCount);
    for (auto& display : list) {
      if (reader.ReadPresence()) {
        const std::vector<std::uint8_t> kEdid = reader.ReadByteBuffer();
        display.edid.assign(kEdid.begin(), kEdid.end());
      }
    }
    for (auto& display : list) {
      if (reader.ReadPresence()) display.modelName = servicelink::UpToNul(reader.ReadWideBuffer());
    }
    for (auto& display : list) {
      if (reader.ReadPresence()) display.serialNumber = servicelink::UpToNul(reader.ReadWideBuffer());
    }
    reader.FinishOrThrow();
    if (kResult == 0) displays = std::move(list);
    return kResult;
  });
}

int PortcourierImpl::GetCapabilityString(const Portcourier::DisplayEDIDInfo& kDisplay, std::string& text) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return ServiceClient::Guarded("GetCapabilityString", [&] {
    const std::vector<std::uint8_t> kResponse =
        mClient.Call(portwarden::kIpcGetCapabilityString, DisplayRequest(mClient.Id(), kDisplay));
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    std::vector<std::uint8_t> bytes;
    const bool kPresent = reader.ReadPresence();
    if (kPresent) bytes = reader.ReadByteBuffer();
    reader.FinishOrThrow();
    if (kResult == 0 && kPresent) text.assign(bytes.begin(), bytes.end());
    return kResult;
  });
}

int PortcourierImpl::GetMonitorRotationByOSApi(const Portcourier::DisplayEDIDInfo& kDisplay,
                                               Portcourier::RotationAngle& angle) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return ServiceClient::Guarded("GetMonitorRotationByOSApi", [&] {
    const std::vector<std::uint8_t> kResponse =
        mClient.Call(portwarden::kIpcGetMonitorRotationByOSApi, DisplayRequest(mClient.Id(), kDisplay));
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    const bool kPresent = reader.ReadPresence();
    const std::int32_t kAngle = kPresent ? reader.ReadI32() : 0;
    reader.FinishOrThrow();
    if (kPresent) angle = static_cast<Portcourier::RotationAngle>(kAngle);
    return kResult;
  });
}

int PortcourierImpl::ProcessVCP(const Portcourier::DisplayEDIDInfo& kDisplay, Portcourier::JobData& job) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return ServiceClient::Guarded("ProcessVCP", [&] {
    services::IpcVcpJob record;
    record.reserved = 0;
    record.operation = job.operation;
    record.value = job.value;
    record.maximum = job.maximum;
    record.retryInterval = job.retryInterval;
    record.retryCount = job.retryCount;
    record.vcpCode = job.vcpCode;
    record.checkVcpCode = job.checkVcpCode;
    record.check = job.check ? 1 : 0;
    WireWriter request = DisplayRequest(mClient.Id(), kDisplay);
    request.WritePresence(true);
    request.WriteRecord(record);
    const std::vector<std::uint8_t> kResponse = mClient.Call(portwarden::kIpcProcessVCP, request);
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    const bool kPresent = reader.ReadPresence();
    if (kPresent) reader.ReadRecord(&record);
    reader.FinishOrThrow();
    if (kPresent) {
      job.operation = record.operation;
      job.value = record.value;
      job.maximum = record.maximum;
      job.retryInterval = record.retryInterval;
      job.retryCount = record.retryCount;
      job.vcpCode = record.vcpCode;
      job.checkVcpCode = record.checkVcpCode;
      job.check = record.check != 0;
    }
    return kResult;
  });
}

int PortcourierImpl::SetMonitorRotationByOSApi(const Portcourier::DisplayEDIDInfo& kDisplay,
                                               Portcourier::RotationAngle angle) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return ServiceClient::Guarded("SetMonitorRotationByOSApi", [&] {
    WireWriter request = DisplayRequest(mClient.Id(), kDisplay);
    request.WriteI32(static_cast<std::int32_t>(angle));
    const std::vector<std::uint8_t> kResponse = mClient.Call(portwarden::kIpcSetMonitorRotationByOSApi, request);
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    reader.FinishOrThrow();
    return kResult;
  });
}

int PortcourierImpl::SetMonitorBrightnessByOSApi(const Portcourier::DisplayEDIDInfo& kDisplay, int level) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return ServiceClient::Guarded("SetMonitorBrightnessByOSApi", [&] {
    WireWriter request = DisplayRequest(mClient.Id(), kDisplay);
    request.WriteI32(level);
    const std::vector<std::uint8_t> kResponse =
        mClient.Call(portwarden::kIpcSetMonitorBrightnessByOSApi, request);
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    reader.FinishOrThrow();
    return kResult;
  });
}

void PortcourierImpl::UpdateDisplay() {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  ServiceClient::Guarded("UpdateDisplay", [&] {
    const std::vector<std::uint8_t> kResponse = mClient.Call(portwarden::kIpcUpdateDisplay, WireWriter());
    WireReader reader(kResponse);
    reader.ReadI32();
    reader.FinishOrThrow();
    return 0;
  });
}
