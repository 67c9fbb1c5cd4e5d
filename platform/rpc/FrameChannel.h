#pragma once

// One end of an RPC connection: sends and receives whole frames (FrameHeader + payload)
// over a connected stream socket. A frame goes out in one gathered write; reads are
// buffered so that a small frame normally arrives in one read. Payload memory grows only
// as bytes arrive, so a header that promises much costs little.

#include <cstdint>
#include <vector>

#include "rpc/FrameHeader.h"

namespace platform {

struct Frame {
  FrameKind kind = FrameKind::kRequest;
  uint32_t number = 0;
  int32_t status = 0;
  std::vector<uint8_t> payload;
};

enum class ReceiveResult {
  kOk,
  kClosed,     // the peer closed the connection between frames
  kBroken,     // read error, or the peer closed it inside a frame
  kMalformed,  // the header is not a frame of ours (bad magic, version, kind, size)
};

class FrameChannel {
 public:
  // Takes ownership of the connected socket kFd.
  explicit FrameChannel(int fd);
  ~FrameChannel();
  FrameChannel(const FrameChannel&) = delete;
  FrameChannel& operator=(const FrameChannel&) = delete;

  int Fd() const { return mFd; }

  // False when the connection is gone (never raises SIGPIPE).
  bool Send(FrameKind kind, uint32_t number, int32_t status, const uint8_t* pPayload,
            size_t length) {
    return Send(kind, number, status, nullptr, 0, pPayload, length);
  }
  // The payload in two parts, sent as one (a request's interface identity and arguments).
  bool Send(FrameKind kind, uint32_t number, int32_t status, const uint8_t* pPrefix,
            size_t prefixLength, const uint8_t* pPayload, size_t length);
  bool Send(FrameKind kind, uint32_t number, int32_t status, const std::vector<uint8_t>& kPayload) {
    return Send(kind, number, status, kPayload.data(), kPayload.size());
  }

  ReceiveResult Receive(Frame* pFrame);

  // Ends the connection in both directions; a Receive blocked in another thread returns.
  void Shutdown();

 private:
  // Reads what is available into the buffer; false on end of stream or error.
  bool Fill();

  int mFd;
  std::vector<uint8_t> mBuffer;
  size_t mBegin = 0;
  size_t mEnd = 0;
};

}  // namespace platform
