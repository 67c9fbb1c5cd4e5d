#pragma once

// An interface as a server registers it: its procedure table, indexed by procedure
// number. A procedure decodes its arguments from `request`, tests request.Finish() before
// acting, writes its out values and result into `response`, and returns RpcStatus::kOk.
// Any other return value (for example RpcStatus::kBadStubData) is sent to the client as a
// fault frame with that code instead of the response. The procedure's own result code
// (0, -2, ...) belongs in the response payload, not in the return value.
//
// A request that names another interface, or a version this one does not serve
// (RpcInterfaceId::Accepts), is refused with kUnknownInterface before any procedure runs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rpc/RpcInterfaceId.h"

namespace platform {

class RpcCallContext;
class WireReader;
class WireWriter;

using RpcProcedure =
    std::function<int(RpcCallContext& context, WireReader& request, WireWriter& response)>;

struct RpcInterface {
  std::string name;                     // for diagnostics only
  RpcInterfaceId id;                    // UUID and version that requests must name
  std::vector<RpcProcedure> procedures; // an empty entry is an unknown procedure
};

}  // namespace platform
