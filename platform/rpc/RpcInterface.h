#pragma once

// An interface as a server registers it: its procedure table, indexed by procedure
// number. A procedure decodes its arguments from `request`, tests request.Finish() before
// acting, writes its out values and result into `response`, and returns RpcStatus::kOk.
// Any other return value (for example RpcStatus::kBadStubData) is sent to the client as a
// fault frame with that code instead of the response. The procedure's own result code
// (0, -2, ...) belongs in the response payload, not in the return value.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class RpcCallContext;
class WireReader;
class WireWriter;

using RpcProcedure =
    std::function<int(RpcCallContext& context, WireReader& request, WireWriter& response)>;

struct RpcInterface {
  std::string name;                     // for diagnostics only
  std::vector<RpcProcedure> procedures; // an empty entry is an unknown procedure
};

}  // namespace platform
