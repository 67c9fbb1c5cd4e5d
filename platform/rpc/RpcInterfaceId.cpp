/*
 * Writes and reads the 20-byte wire form of an interface id: the 16 UUID bytes as stored, then
 * major and minor, each low byte first.
 */
#include "rpc/RpcInterfaceId.h"

#include <algorithm>

namespace platform {

void RpcInterfaceId::Encode(uint8_t* pOut) const {
  std::copy(uuid.begin(), uuid.end(), pOut);
  pOut[16] = static_cast<uint8_t>(major);
  pOut[17] = static_cast<uint8_t>(major >> 8);
  pOut[18] = static_cast<uint8_t>(minor);
  pOut[19] = static_cast<uint8_t>(minor >> 8);
}

bool RpcInterfaceId::Decode(const uint8_t* kBytes, size_t size, RpcInterfaceId* pId) {
  if (size < kWireSize) return false;
  std::copy(kBytes, kBytes + 16, pId->uuid.begin());
  // E.g. bytes 02 01 give major 0x0102.
  pId->major = static_cast<uint16_t>(kBytes[16] | kBytes[17] << 8);
  pId->minor = static_cast<uint16_t>(kBytes[18] | kBytes[19] << 8);
  return true;
}

}  // namespace platform
