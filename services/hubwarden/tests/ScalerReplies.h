#pragma once

// Replies a scaler gives over DDC/CI, with their checksums, for the fake hub.

#include <string>

#include "hubwarden/DdcFraming.h"

namespace hubwarden::test {

inline Bytes Checksummed(Bytes reply) {
  std::uint8_t sum = 0x3E;
  for (std::size_t i = 1; i < reply.size(); ++i) sum ^= reply[i];
  reply.push_back(sum);
  return reply;
}

// An 11-byte Get VCP reply.
inline Bytes VcpReply(std::uint8_t code, int maximum, int current, std::uint8_t result = 0) {
  return Checksummed({0x6E, 0x88, 0x02, result, code, 0x00, static_cast<std::uint8_t>(maximum >> 8),
                      static_cast<std::uint8_t>(maximum), static_cast<std::uint8_t>(current >> 8),
                      static_cast<std::uint8_t>(current)});
}

// A capabilities reply carrying kText from kOffset (at most 11 bytes of it).
inline Bytes CapabilityReply(std::uint16_t offset, const std::string& kText) {
  const std::string kPart = offset < kText.size() ? kText.substr(offset, 11) : std::string();
  Bytes reply{0x6E, static_cast<std::uint8_t>(0x80 | (3 + kPart.size())), 0xE3,
              static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset)};
  reply.insert(reply.end(), kPart.begin(), kPart.end());
  return Checksummed(reply);
}

// The offset a capabilities request asks for.
inline std::uint16_t RequestedOffset(const Bytes& kRequest) {
  return static_cast<std::uint16_t>(kRequest.size() >= 4 ? kRequest[2] * 256 + kRequest[3] : 0);
}

}  // namespace hubwarden::test
