#pragma once

// DDC/CI messages as this service frames them on the hub's I2C: a request is
// 0x80|n, n payload bytes and a checksum that starts from 0x01 (the address bytes are not
// part of it); a reply's checksum is 0x3E XOR bytes 1 .. size-2. Pure functions, no I/O.

#include <cstdint>
#include <string>
#include <vector>

namespace hubwarden {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kDdcSlaveAddress = 0x6E;
inline constexpr std::uint8_t kDdcSubAddressMode = 1;
inline constexpr std::uint8_t kDdcSpeedIndex = 1;
inline constexpr std::uint16_t kDdcSourceAddress = 0x51;
inline constexpr std::uint8_t kBusyLength = 0x80;
inline constexpr std::size_t kGetVcpReplySize = 11;
inline constexpr std::size_t kCapabilityReplySize = 16;
inline constexpr std::size_t kCapabilityFragment = 11;
inline constexpr std::uint8_t kCapabilityReplyOpcode = 0xE3;
inline constexpr std::uint8_t kScalerVersionCode = 0xC9;

void AppendDdcChecksum(Bytes& message);
Bytes BuildGetVcpRequest(std::uint8_t code);
// Only the low 16 bits of value are sent.
Bytes BuildSetVcpRequest(std::uint8_t code, int value);
Bytes BuildCapabilityRequest(std::uint16_t offset);
// The reply checksum rule over the whole expected reply; false for fewer than 2 bytes.
bool ReplyChecksumOk(const Bytes& kReply);

// One serial-number request: sent without checksum; the 12 characters stand at offset n
// of a reply of n + 13 bytes.
struct SerialRequest {
  Bytes message;
  std::size_t textOffset;
  std::size_t ReplySize() const { return textOffset + 13; }
};
const std::vector<SerialRequest>& SerialRequests();
inline constexpr std::size_t kSerialLength = 12;
// Exactly 12 ASCII letters or digits.
bool IsSerialText(const std::string& kText);

// Byte 1 and 2 of a 16-bit value as "h.l" in decimal.
std::string VersionText(std::uint8_t high, std::uint8_t low);

}  // namespace hubwarden
