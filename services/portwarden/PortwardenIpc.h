#pragma once

// The procedures 2 to 8 of PortwardenIpc on the serving side: each decodes its arguments,
// logs its entry line, calls the MonitorPort under its mutex and encodes its out values.
// Procedures 0 and 1 are the service skeleton's.

#include <memory>
#include <vector>

#include "portwarden/MonitorPort.h"
#include "rpc/RpcInterface.h"

namespace portwarden {

class PortwardenIpc {
 public:
  // pHolder owns the MonitorPort once the start sequence has made it.
  explicit PortwardenIpc(std::unique_ptr<MonitorPort>* pHolder) : mpHolder(pHolder) {}

  // Procedures 2 to 8, in order.
  std::vector<platform::RpcProcedure> Procedures();

  int IpcUpdateDisplay(platform::RpcCallContext& context, platform::WireReader& request,
                       platform::WireWriter& response);
  int IpcGetAllDisplayEDID(platform::RpcCallContext& context, platform::WireReader& request,
                           platform::WireWriter& response);
  int IpcGetCapabilityString(platform::RpcCallContext& context, platform::WireReader& request,
                             platform::WireWriter& response);
  int IpcProcessVCP(platform::RpcCallContext& context, platform::WireReader& request,
                    platform::WireWriter& response);
  int IpcGetMonitorRotationByOSApi(platform::RpcCallContext& context, platform::WireReader& request,
                                   platform::WireWriter& response);
  int IpcSetMonitorRotationByOSApi(platform::RpcCallContext& context, platform::WireReader& request,
                                   platform::WireWriter& response);
  int IpcSetMonitorBrightnessByOSApi(platform::RpcCallContext& context,
                                     platform::WireReader& request, platform::WireWriter& response);

 private:
  MonitorPort& Port() { return **mpHolder; }

  std::unique_ptr<MonitorPort>* mpHolder;
};

}  // namespace portwarden
