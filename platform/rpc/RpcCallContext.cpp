#include "rpc/RpcCallContext.h"

#include "rpc/FrameChannel.h"
#include "rpc/WireWriter.h"

namespace platform {

bool RpcCallContext::Callback(uint32_t number, const WireWriter& kArguments) {
  if (mClientLost) return false;
  if (!mpChannel->Send(FrameKind::kCallback, number, 0, kArguments.Bytes())) {
    mClientLost = true;
    return false;
  }
  Frame ack;
  if (mpChannel->Receive(&ack) != ReceiveResult::kOk || ack.kind != FrameKind::kCallbackDone ||
      ack.number != number) {
    // Anything but the acknowledgement leaves the connection out of step: treat the
    // client as gone.
    mClientLost = true;
    return false;
  }
  return ack.status == 0;
}

}  // namespace platform
