#pragma once

// The procedures 2 to 13 of HubControlIpc on the serving side: each decodes its
// arguments, logs its entry line before any lock, calls the display manager under its
// mutex and encodes its out values. Procedures 0 and 1 are the service skeleton's.

#include <memory>
#include <vector>

#include "hubwarden/CVQ_SCALAR_CVX_HUB.h"
#include "rpc/RpcInterface.h"

namespace hubwarden {

class HubwardenIpc {
 public:
  // pHolder owns the manager once the start sequence has made it.
  explicit HubwardenIpc(std::unique_ptr<CVQ_SCALAR_CVX_HUB>* pHolder) : mpHolder(pHolder) {}

  // Procedures 2 to 13, in order.
  std::vector<platform::RpcProcedure> Procedures();

 private:
  using Context = platform::RpcCallContext;
  using Reader = platform::WireReader;
  using Writer = platform::WireWriter;

  int IpcUpdateDisplay(Context& context, Reader& request, Writer& response);
  int IpcGetAllDisplayEDID(Context& context, Reader& request, Writer& response);
  int IpcGetCapabilityString(Context& context, Reader& request, Writer& response);
  int IpcProcessVCP(Context& context, Reader& request, Writer& response);
  int IpcGetScalerVersion(Context& context, Reader& request, Writer& response);
  int IpcGetHubVersion(Context& context, Reader& request, Writer& response);
  int IpcScalerFirmwareUpdate(Context& context, Reader& request, Writer& response);
  int IpcScalerFirmwareUpdateV2(Context& context, Reader& request, Writer& response);
  int IpcHubFirmwareUpdate(Context& context, Reader& request, Writer& response);
  int IpcWriteArray(Context& context, Reader& request, Writer& response);
  int IpcWriteAndReadArray(Context& context, Reader& request, Writer& response);
  int IpcScalerFirmwareUpdateV3(Context& context, Reader& request, Writer& response);

  int VersionProcedure(const char* kName, Reader& request, Writer& response, bool scaler);
  int ScalerUpdate(Context& context, const HubDisplayRecord& kKey, const ScalerUpdateArguments& kArguments,
                   Writer& response);

  CVQ_SCALAR_CVX_HUB& Manager() { return **mpHolder; }

  std::unique_ptr<CVQ_SCALAR_CVX_HUB>* mpHolder;
};

}  // namespace hubwarden
