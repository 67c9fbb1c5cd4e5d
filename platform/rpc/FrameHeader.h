#pragma once

// The fixed header in front of every frame on an RPC connection, little-endian:
//   offset 0  u32 magic "ORPC"
//   offset 4  u8  version (2)
//   offset 5  u8  kind (FrameKind)
//   offset 6  u16 reserved, 0
//   offset 8  u32 number: the procedure (request, response, fault) or callback number
//   offset 12 i32 status: 0, or the RpcStatus code of a fault, or a callback's ack status
//   offset 16 u32 payload length, at most kMaxPayload
// The payload follows. A request's payload begins with the identity of the interface the
// client calls (RpcInterfaceId, 20 bytes), then the procedure's arguments; the other kinds
// carry their values only. Version 1 had no interface identity, so its requests are
// refused as malformed rather than served by a guess.

#include <cstddef>
#include <cstdint>

namespace platform {

enum class FrameKind : uint8_t {
  kRequest = 1,       // client -> server: call a procedure
  kResponse = 2,      // server -> client: the procedure's out values
  kCallback = 3,      // server -> client during a call: run a callback routine
  kCallbackDone = 4,  // client -> server: the callback routine has returned
  kFault = 5,         // server -> client: the call failed with `status`
};

enum class HeaderCheck {
  kOk,
  kBadMagic,
  kBadVersion,
  kBadKind,
  kBadReserved,
  kOversized,
};

struct FrameHeader {
  static constexpr uint32_t kMagic = 0x4350524F;  // "ORPC" on the wire
  static constexpr uint8_t kVersion = 2;
  static constexpr size_t kSize = 20;
  static constexpr uint32_t kMaxPayload = 16u * 1024 * 1024;

  FrameKind kind = FrameKind::kRequest;
  uint32_t number = 0;
  int32_t status = 0;
  uint32_t length = 0;

  void Encode(uint8_t* pOut) const;
  // Decodes kSize bytes; anything but kOk leaves *pHeader unusable.
  static HeaderCheck Decode(const uint8_t* kBytes, FrameHeader* pHeader);
};

}  // namespace platform
