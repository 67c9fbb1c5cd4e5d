#pragma once

// The calling side of the local RPC runtime: a binding to one endpoint, made from a
// string binding "ncalrpc:[<endpoint>]", for one interface, whose identity (UUID and
// version) goes with every request. Making a binding does not connect; each call
// connects when no idle connection is at hand, so a binding outlives a server that ends
// and is started again. A binding may be shared by threads: concurrent calls use separate
// connections. Freeing the binding is destroying it.
//
// Every failure of a call throws RpcException with an RpcStatus code:
//   kServerUnavailable  nobody listens on the endpoint
//   kAccessDenied       the runtime folder or the listening process is not this user's
//   kCallFailedDne      the request could not be sent (it did not run)
//   kCallFailed         the connection broke after the request was sent
//   kProtocolError      the server sent something that is not a frame of this call
//   any fault code      the server answered with a fault (kProcnumOutOfRange,
//                       kBadStubData, kServerTooBusy, ...); kUnknownInterface when
//                       the server does not serve this binding's interface and version
//
// A hand-written client stub, for example a procedure (long id, wide model, wide sn,
// [out] byte buffer) -> long:
//
//   WireWriter request;
//   request.WriteI32(id);
//   request.WriteWideString(model);
//   request.WriteWideString(sn);
//   const std::vector<uint8_t> response = binding.Call(4, request);  // may throw
//   WireReader reader(response);
//   const bool present = reader.ReadPresence();
//   std::vector<uint8_t> caps = present ? reader.ReadByteBuffer() : std::vector<uint8_t>();
//   const int32_t result = reader.ReadI32();
//   reader.FinishOrThrow();  // a response that does not decode is kBadStubData
//
// and the server's procedure reads the same fields in the same order from its WireReader,
// tests Finish(), and writes the out values in the order the client reads them.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rpc/RpcInterfaceId.h"

namespace platform {

class FrameChannel;
class WireReader;
class WireWriter;

// A client callback routine: decodes its arguments from `arguments`. It runs on the
// calling thread while the call waits, and the server is told when it has returned.
using RpcCallback = std::function<void(WireReader& arguments)>;
// Callback routines indexed by callback number; an empty entry is an unknown routine.
using RpcCallbacks = std::vector<RpcCallback>;

class RpcBinding {
 public:
  // "ncalrpc:[<kEndpoint>]" into *pStringBinding; kProtseqNotSupported for any protocol
  // sequence but "ncalrpc", kInvalidEndpointFormat for a bad endpoint name.
  static int ComposeStringBinding(const std::string& kProtocolSequence,
                                  const std::string& kEndpoint, std::string* pStringBinding);
  // Parses a string binding into a new binding for kInterface; kInvalidStringBinding when
  // it does not parse, the codes of ComposeStringBinding otherwise.
  static int FromStringBinding(const std::string& kStringBinding,
                               std::unique_ptr<RpcBinding>* pBinding,
                               const RpcInterfaceId& kInterface = RpcInterfaceId());

  // Without an interface the binding names the nil UUID, version 0.0.
  explicit RpcBinding(std::string endpoint, const RpcInterfaceId& kInterface = RpcInterfaceId());
  ~RpcBinding();
  RpcBinding(const RpcBinding&) = delete;
  RpcBinding& operator=(const RpcBinding&) = delete;

  const std::string& Endpoint() const { return mEndpoint; }
  const RpcInterfaceId& Interface() const { return mInterface; }

  // Calls `procedure` with the payload of kRequest and returns the response payload.
  // Callback frames that arrive meanwhile run pCallbacks's routines in order, each
  // acknowledged before the call goes on. Throws RpcException.
  std::vector<uint8_t> Call(uint32_t procedure, const WireWriter& kRequest,
                            const RpcCallbacks* pCallbacks = nullptr);

 private:
  std::unique_ptr<FrameChannel> Connect() const;
  std::unique_ptr<FrameChannel> TakeIdle();
  void GiveBack(std::unique_ptr<FrameChannel> channel);

  std::string mEndpoint;
  RpcInterfaceId mInterface;
  std::mutex mMutex;
  std::vector<std::unique_ptr<FrameChannel>> mIdle;
};

}  // namespace platform
