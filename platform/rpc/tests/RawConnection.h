#pragma once

// A connection to an endpoint that writes whatever bytes a test gives it, for feeding a
// server frames that no binding would send.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rpc/FrameChannel.h"
#include "rpc/RpcInterfaceId.h"

namespace rpctest {

class RawConnection {
 public:
  explicit RawConnection(const std::string& kSocketPath);

  bool Connected() const { return mChannel != nullptr; }
  bool Write(const std::vector<uint8_t>& kBytes);
  // A whole frame with a correct header.
  bool SendFrame(platform::FrameKind kind, uint32_t number, const std::vector<uint8_t>& kPayload);
  // A request frame for kInterface, whatever kArguments hold.
  bool SendRequest(uint32_t number, const std::vector<uint8_t>& kArguments,
                   const platform::RpcInterfaceId& kInterface = platform::RpcInterfaceId()) {
    return Write(Request(number, kArguments, kInterface));
  }
  platform::ReceiveResult Receive(platform::Frame* pFrame) { return mChannel->Receive(pFrame); }
  void Close() { mChannel.reset(); }
  // Tells the server that nothing more will come (it sees the end of the stream).
  void FinishWriting();

  // The bytes of a frame header.
  static std::vector<uint8_t> Header(platform::FrameKind kind, uint32_t number, uint32_t length);
  // The bytes of a whole request frame: header, interface identity, arguments.
  static std::vector<uint8_t> Request(uint32_t number, const std::vector<uint8_t>& kArguments,
                                      const platform::RpcInterfaceId& kInterface = platform::RpcInterfaceId());

 private:
  std::unique_ptr<platform::FrameChannel> mChannel;
};

}  // namespace rpctest
