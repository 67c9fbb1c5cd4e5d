/*
 * Implements the calling side. String bindings are checked and parsed here, and Call sends each
 * request over a connection taken from the idle list or opened by Connect, then reads frames until
 * the answer arrives. Callback frames that come first run on the calling thread and are
 * acknowledged. After a matching response the connection returns to the idle list under mMutex;
 * every other ending throws, and the connection closes with its unique_ptr.
 */
#include "rpc/RpcBinding.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "rpc/EndpointName.h"
#include "rpc/FrameChannel.h"
#include "rpc/RpcException.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"

namespace platform {

namespace {

const char kProtocolSequence[] = "ncalrpc";
// Idle connections a binding keeps for later calls; more are closed.
constexpr size_t kMaxIdle = 8;

// Runs one callback routine; the status acknowledges it.
int RunCallback(const RpcCallbacks* pCallbacks, const Frame& kFrame) {
  // A missing vector, an out-of-range number and an empty routine all get kProcnumOutOfRange, and
  // nothing runs.
  if (pCallbacks == nullptr || kFrame.number >= pCallbacks->size() || !(*pCallbacks)[kFrame.number]) {
    return RpcStatus::kProcnumOutOfRange;
  }
  WireReader arguments(kFrame.payload);
  try {
    (*pCallbacks)[kFrame.number](arguments);
  } catch (...) {
    // The routine's failure is the server's to hear about, not a reason to end the call.
    return RpcStatus::kInternalError;
  }
  // A false Finish() on the arguments is acknowledged as kBadStubData.
  return arguments.Finish() ? RpcStatus::kOk : RpcStatus::kBadStubData;
}

}  // namespace

int RpcBinding::ComposeStringBinding(const std::string& kProtocolSequenceIn,
                                     const std::string& kEndpoint, std::string* pStringBinding) {
  if (kProtocolSequenceIn != kProtocolSequence) return RpcStatus::kProtseqNotSupported;
  if (!EndpointName::IsValid(kEndpoint)) return RpcStatus::kInvalidEndpointFormat;
  *pStringBinding = kProtocolSequenceIn + ":[" + kEndpoint + "]";
  return RpcStatus::kOk;
}

int RpcBinding::FromStringBinding(const std::string& kStringBinding,
                                  std::unique_ptr<RpcBinding>* pBinding,
                                  const RpcInterfaceId& kInterface) {
  const size_t colon = kStringBinding.find(':');
  // A valid string needs a ':' directly followed by '[' and ends with ']'. colon + 3 is the
  // shortest such length, e.g. "ncalrpc:[]", whose empty endpoint then fails IsValid.
  if (colon == std::string::npos || kStringBinding.size() < colon + 3 ||
      kStringBinding[colon + 1] != '[' || kStringBinding.back() != ']') {
    return RpcStatus::kInvalidStringBinding;
  }
  const std::string protocolSequence = kStringBinding.substr(0, colon);
  // For "ncalrpc:[calc]" colon is 7, so the endpoint starts at 9 and is 14 - 7 - 3 = 4 characters
  // long.
  const std::string endpoint = kStringBinding.substr(colon + 2, kStringBinding.size() - colon - 3);
  std::string composed;
  // Composing again reuses its checks of the protocol sequence and the endpoint; the composed
  // string is not used.
  const int status = ComposeStringBinding(protocolSequence, endpoint, &composed);
  if (status != RpcStatus::kOk) return status;
  *pBinding = std::make_unique<RpcBinding>(endpoint, kInterface);
  return RpcStatus::kOk;
}

RpcBinding::RpcBinding(std::string endpoint, const RpcInterfaceId& kInterface)
    : mEndpoint(std::move(endpoint)), mInterface(kInterface) {}

RpcBinding::~RpcBinding() = default;

std::unique_ptr<FrameChannel> RpcBinding::Connect() const {
  int status = RpcStatus::kOk;
  std::string error;
  const std::string path = EndpointName::SocketPath(mEndpoint, &status, &error);
  if (path.empty()) throw RpcException(status, error);

  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw RpcException(RpcStatus::kServerUnavailable, std::strerror(errno));
  // The socket is wrapped at once, so the channel's destructor closes it if a later step throws.
  auto channel = std::make_unique<FrameChannel>(fd);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // SocketPath has already limited the path so that it and its NUL fit in sun_path.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int connected;
  do {
    connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (connected != 0 && errno == EINTR);
  if (connected != 0) {
    throw RpcException(RpcStatus::kServerUnavailable, path + ": " + std::strerror(errno));
  }
  ucred peer{};
  socklen_t peerSize = sizeof peer;
  // SO_PEERCRED gives the listening process's credentials; a server run by another user is
  // refused.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.uid != geteuid()) {
    throw RpcException(RpcStatus::kAccessDenied, path + " is served by another user");
  }
  return channel;
}

std::unique_ptr<FrameChannel> RpcBinding::TakeIdle() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mIdle.empty()) return nullptr;
  std::unique_ptr<FrameChannel> channel = std::move(mIdle.back());
  mIdle.pop_back();
  return channel;
}

void RpcBinding::GiveBack(std::unique_ptr<FrameChannel> channel) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Past kMaxIdle the channel is dropped here, which closes its socket.
  if (mIdle.size() < kMaxIdle) mIdle.push_back(std::move(channel));
}

std::vector<uint8_t> RpcBinding::Call(uint32_t procedure, const WireWriter& kRequest,
                                      const RpcCallbacks* pCallbacks) {
  // The interface identity comes before the arguments in the payload, so the request must leave
  // room for it within kMaxPayload.
  if (kRequest.Size() > FrameHeader::kMaxPayload - RpcInterfaceId::kWireSize) {
    throw RpcException(RpcStatus::kCallFailedDne, "request too large");
  }
  uint8_t identity[RpcInterfaceId::kWireSize];
  mInterface.Encode(identity);
  const auto send = [&](FrameChannel& channel) {
    return channel.Send(FrameKind::kRequest, procedure, 0, identity, sizeof identity,
                        kRequest.Bytes().data(), kRequest.Size());
  };
  std::unique_ptr<FrameChannel> channel = TakeIdle();
  const bool reused = channel != nullptr;
  if (!reused) channel = Connect();
  // If sending fails on a new connection, the call throws at once; only a reused idle connection
  // gets one more try, on a fresh connection.
  if (!send(*channel)) {
    // An idle connection the server has closed since (it stopped, or was restarted): the
    // request never left, so it is safe to send it once more on a fresh connection.
    if (!reused) throw RpcException(RpcStatus::kCallFailedDne, "request not sent");
    channel = Connect();
    if (!send(*channel)) throw RpcException(RpcStatus::kCallFailedDne, "request not sent");
  }

  Frame frame;
  for (;;) {
    // kClosed and kBroken both mean the server went away after the request left, so both become
    // kCallFailed.
    switch (channel->Receive(&frame)) {
      case ReceiveResult::kOk:
        break;
      case ReceiveResult::kMalformed:
        throw RpcException(RpcStatus::kProtocolError, "malformed frame from the server");
      default:
        throw RpcException(RpcStatus::kCallFailed, "connection lost during the call");
    }
    switch (frame.kind) {
      case FrameKind::kCallback: {
        const int status = RunCallback(pCallbacks, frame);
        if (!channel->Send(FrameKind::kCallbackDone, frame.number, status, nullptr, 0)) {
          throw RpcException(RpcStatus::kCallFailed, "connection lost during a callback");
        }
        break;
      }
      case FrameKind::kResponse:
        // A response to another procedure is not given back, so its connection is closed and never
        // reused.
        if (frame.number != procedure) {
          throw RpcException(RpcStatus::kProtocolError, "response to another procedure");
        }
        GiveBack(std::move(channel));
        return std::move(frame.payload);
      case FrameKind::kFault:
        // A fault must carry a nonzero code, since status 0 would mean success; a zero status is
        // reported as kProtocolError.
        throw RpcException(frame.status == 0 ? RpcStatus::kProtocolError : frame.status,
                           "fault from the server");
      default:
        throw RpcException(RpcStatus::kProtocolError, "unexpected frame from the server");
    }
  }
}

}  // namespace platform
