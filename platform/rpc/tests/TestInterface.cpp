/*
 * Builds the procedure table the RPC tests serve, and the client helpers that send kAdd and turn
 * thrown errors into codes. Every procedure except kHang reads its arguments first. It then calls
 * Finish, returns kBadStubData on leftover or malformed bytes, and writes its reply only after
 * that check passes. kProgress calls back into the client through the call context, and kExit acts
 * on the server that runs it.
 */
#include "TestInterface.h"

#include <unistd.h>

#include "rpc/RpcCallContext.h"
#include "rpc/RpcException.h"
#include "rpc/RpcServer.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"

namespace rpctest {

using platform::RpcCallContext;
using platform::RpcStatus;
using platform::WireReader;
using platform::WireWriter;

platform::RpcInterface MakeTestInterface() {
  platform::RpcInterface interface;
  interface.name = "RpcTest";
  // The table is sized to kCount so each Procedure value indexes its own slot.
  interface.procedures.resize(kCount);
  interface.procedures[kEcho] = [](RpcCallContext&, WireReader& in, WireWriter& out) {
    const std::vector<uint8_t> bytes = in.ReadByteBuffer();
    if (!in.Finish()) return RpcStatus::kBadStubData;
    out.WriteByteBuffer(bytes);
    return RpcStatus::kOk;
  };
  interface.procedures[kAdd] = [](RpcCallContext&, WireReader& in, WireWriter& out) {
    const int32_t a = in.ReadI32();
    const int32_t b = in.ReadI32();
    if (!in.Finish()) return RpcStatus::kBadStubData;
    // The sum is done in unsigned arithmetic so overflow wraps modulo 2^32 instead of being
    // undefined: 0x7FFFFFFF + 1 comes back as INT32_MIN.
    out.WriteI32(static_cast<int32_t>(uint32_t(a) + uint32_t(b)));
    return RpcStatus::kOk;
  };
  interface.procedures[kWhoAmI] = [](RpcCallContext& context, WireReader& in, WireWriter& out) {
    if (!in.Finish()) return RpcStatus::kBadStubData;
    out.WriteI32(context.PeerPid());
    out.WriteU32(context.PeerUid());
    return RpcStatus::kOk;
  };
  interface.procedures[kProgress] = [](RpcCallContext& context, WireReader& in, WireWriter& out) {
    const int32_t steps = in.ReadI32();
    // A negative step count is refused here; with it, the loop below would send no callback at
    // all.
    if (!in.Finish() || steps < 0) return RpcStatus::kBadStubData;
    int32_t acknowledged = 0;
    for (int32_t i = 0; i <= steps; ++i) {
      WireWriter arguments;
      // The last callback sends exactly 1.0 instead of i / steps, which also avoids 0 / 0 when
      // steps is 0. For steps 4 the values are 0, 0.25, 0.5, 0.75 and 1.0.
      arguments.WriteFloat(i == steps ? 1.0f : float(i) / float(steps));
      // A false return only goes uncounted and does not stop the loop, so steps + 1 callbacks are
      // attempted every time.
      if (context.Callback(0, arguments)) ++acknowledged;
    }
    out.WriteI32(acknowledged);
    return RpcStatus::kOk;
  };
  interface.procedures[kExit] = [](RpcCallContext& context, WireReader& in, WireWriter& out) {
    if (!in.Finish()) return RpcStatus::kBadStubData;
    // The two status codes are sent as the reply rather than as the call's result, so the client
    // sees whether stopping and unregistering each worked.
    out.WriteI32(context.Server().StopListening());
    out.WriteI32(context.Server().UnregisterInterface());
    return RpcStatus::kOk;
  };
  interface.procedures[kHang] = [](RpcCallContext&, WireReader&, WireWriter&) {
    // pause returns after each handled signal, and the loop resumes it. The return below only
    // gives the lambda its return type.
    for (;;) pause();
    return RpcStatus::kOk;
  };
  interface.procedures[kMixed] = [](RpcCallContext&, WireReader& in, WireWriter& out) {
    const std::u16string wide = in.ReadWideString();
    const std::string narrow = in.ReadString();
    Job job{};
    const bool hasJob = in.ReadPresence();
    if (hasJob) in.ReadRecord(&job);
    // The count from the payload sizes the vector before any buffer is read. A failed read leaves
    // the reader failed, so the Finish below rejects the call.
    std::vector<std::vector<uint8_t>> buffers(in.ReadCount(4));
    for (auto& buffer : buffers) buffer = in.ReadByteBuffer();
    if (!in.Finish()) return RpcStatus::kBadStubData;
    out.WriteWideString(wide);
    out.WriteString(narrow);
    out.WritePresence(hasJob);
    if (hasJob) out.WriteRecord(job);
    out.WriteCount(buffers.size());
    for (const auto& buffer : buffers) out.WriteByteBuffer(buffer);
    return RpcStatus::kOk;
  };
  return interface;
}

// The operands are encoded in the same order Add sends them, for tests that send or compare the
// raw payload.
std::vector<uint8_t> AddArguments(int32_t a, int32_t b) {
  WireWriter request;
  request.WriteI32(a);
  request.WriteI32(b);
  return request.Take();
}

// FinishOrThrow throws when the reply holds anything beyond the single i32.
int32_t Add(platform::RpcBinding& binding, int32_t a, int32_t b) {
  WireWriter request;
  request.WriteI32(a);
  request.WriteI32(b);
  const std::vector<uint8_t> response = binding.Call(kAdd, request);
  WireReader reader(response);
  const int32_t sum = reader.ReadI32();
  reader.FinishOrThrow();
  return sum;
}

// Only RpcException is caught; any other exception from kCall propagates to the test.
int CodeOf(const std::function<void()>& kCall) {
  try {
    kCall();
  } catch (const platform::RpcException& kError) {
    return kError.Code();
  }
  return RpcStatus::kOk;
}

}  // namespace rpctest
