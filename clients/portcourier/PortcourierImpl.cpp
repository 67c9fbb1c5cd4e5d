/*
 * Carries out each Portcourier call as a request to the Portwarden service over mClient. Every
 * public method locks mMutex and calls CheckService. It then either passes the work to a
 * servicelink helper or sends the request and parses the reply itself inside mClient.Run. Display
 * requests start from DisplayRequest, which writes the client's id and then the display's model
 * name and serial number. Each reply is read with WireReader, and every hand-written parse ends in
 * FinishOrThrow.
 */
#include "portcourier/PortcourierImpl.h"

#include "portwarden/PortwardenWire.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "servicelink/DisplayCalls.h"

namespace {

using platform::WireReader;
using platform::WireWriter;

using servicelink::ServiceClient;

WireWriter DisplayRequest(std::int32_t id, const Portcourier::DisplayEDIDInfo& kDisplay) {
  return servicelink::DisplayRequest(id, kDisplay.modelName, kDisplay.serialNumber);
}

// The display arguments under the id the client holds when the attempt is sent.
servicelink::RequestBuilder DisplayArguments(const ServiceClient& kClient,
                                             const Portcourier::DisplayEDIDInfo& kDisplay) {
  // Both captures are references, so the builder is valid only while the client and the display
  // live. Each caller passes it straight to a helper within the same locked call.
  return [&kClient, &kDisplay] { return DisplayRequest(kClient.Id(), kDisplay); };
}

}  // namespace

// Init runs only after mClient has been built from the moved options.
PortcourierImpl::PortcourierImpl(Options options) : mClient(std::move(options)) { mClient.Init(); }

PortcourierImpl::~PortcourierImpl() {
  // Holding the mutex the calls use keeps Release from running in the middle of one of them.
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.Release();
}

int PortcourierImpl::GetAllDisplayEDID(std::vector<Portcourier::DisplayEDIDInfo>& displays) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::GetAllDisplays(mClient, "GetAllDisplayEDID", portwarden::kIpcGetAllDisplayEDID, displays);
}

int PortcourierImpl::GetCapabilityString(const Portcourier::DisplayEDIDInfo& kDisplay, std::string& text) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::GetDisplayText(mClient, "GetCapabilityString", portwarden::kIpcGetCapabilityString,
                                     DisplayArguments(mClient, kDisplay), text);
}

int PortcourierImpl::GetMonitorRotationByOSApi(const Portcourier::DisplayEDIDInfo& kDisplay,
                                               Portcourier::RotationAngle& angle) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return mClient.Run("GetMonitorRotationByOSApi", [&] {
    const std::vector<std::uint8_t> kResponse =
        mClient.Call(portwarden::kIpcGetMonitorRotationByOSApi, DisplayRequest(mClient.Id(), kDisplay));
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    const bool kPresent = reader.ReadPresence();
    // The angle is present only when the flag is set. Otherwise nothing more is read, and the
    // fallback of 0 is never used.
    const std::int32_t kAngle = kPresent ? reader.ReadI32() : 0;
    reader.FinishOrThrow();
    // The angle is assigned only after FinishOrThrow, so a reply with no angle leaves the caller's
    // value unchanged. For example, a result of -2 without an angle keeps angle as it was passed
    // in.
    if (kPresent) angle = static_cast<Portcourier::RotationAngle>(kAngle);
    return kResult;
  });
}

int PortcourierImpl::ProcessVCP(const Portcourier::DisplayEDIDInfo& kDisplay, Portcourier::JobData& job) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::ProcessVcpJob(mClient, "ProcessVCP", portwarden::kIpcProcessVCP,
                                    DisplayArguments(mClient, kDisplay), job);
}

int PortcourierImpl::SetMonitorRotationByOSApi(const Portcourier::DisplayEDIDInfo& kDisplay,
                                               Portcourier::RotationAngle angle) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::CallForResult(mClient, "SetMonitorRotationByOSApi", portwarden::kIpcSetMonitorRotationByOSApi,
                                    [&] {
                                      WireWriter request = DisplayRequest(mClient.Id(), kDisplay);
                                      // The angle is sent as a raw int32 after the display fields,
                                      // with no range check here.
                                      request.WriteI32(static_cast<std::int32_t>(angle));
                                      return request;
                                    });
}

int PortcourierImpl::SetMonitorBrightnessByOSApi(const Portcourier::DisplayEDIDInfo& kDisplay, int level) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  return servicelink::CallForResult(mClient, "SetMonitorBrightnessByOSApi",
                                    portwarden::kIpcSetMonitorBrightnessByOSApi, [&] {
                                      WireWriter request = DisplayRequest(mClient.Id(), kDisplay);
                                      request.WriteI32(level);
                                      return request;
                                    });
}

void PortcourierImpl::UpdateDisplay() {
  std::lock_guard<std::mutex> lock(mMutex);
  mClient.CheckService();
  mClient.Run("UpdateDisplay", [&] {
    // The request is empty; unlike the display calls, it carries no client id.
    const std::vector<std::uint8_t> kResponse = mClient.Call(portwarden::kIpcUpdateDisplay, WireWriter());
    WireReader reader(kResponse);
    // The result code is read only so that FinishOrThrow can check the reply's length. Both it and
    // Run's return value are dropped, so the caller learns nothing.
    reader.ReadI32();
    reader.FinishOrThrow();
    return 0;
  });
}
