/*
 * Builds and checks the DDC/CI frames the wrapper sends and reads, and holds the table of
 * serial-number requests; each builder appends its checksum last.
 */
#include "hubwarden/DdcFraming.h"

namespace hubwarden {

void AppendDdcChecksum(Bytes& message) {
  // For example, {0x82, 0x01, 0x10} gives 0x01^0x82^0x01^0x10 = 0x92, which is appended.
  std::uint8_t sum = 0x01;
  for (std::uint8_t byte : message) sum ^= byte;
  message.push_back(sum);
}

Bytes BuildGetVcpRequest(std::uint8_t code) {
  Bytes message{0x82, 0x01, code};
  AppendDdcChecksum(message);
  return message;
}

Bytes BuildSetVcpRequest(std::uint8_t code, int value) {
  // For example, value 300 goes out as 0x01 0x2C.
  const auto kValue = static_cast<std::uint16_t>(value);
  Bytes message{0x84, 0x03, code, static_cast<std::uint8_t>(kValue >> 8),
                static_cast<std::uint8_t>(kValue & 0xFF)};
  AppendDdcChecksum(message);
  return message;
}

Bytes BuildCapabilityRequest(std::uint16_t offset) {
  Bytes message{0x83, 0xF3, static_cast<std::uint8_t>(offset >> 8),
                static_cast<std::uint8_t>(offset & 0xFF)};
  AppendDdcChecksum(message);
  return message;
}

bool ReplyChecksumOk(const Bytes& kReply) {
  if (kReply.size() < 2) return false;
  std::uint8_t sum = 0x3E;
  // Byte 0 and the last byte stay outside the XOR, and the last byte is compared against the
  // result.
  for (std::size_t i = 1; i + 1 < kReply.size(); ++i) sum ^= kReply[i];
  return sum == kReply.back();
}

const std::vector<SerialRequest>& SerialRequests() {
  // The last two requests share one message and differ only in where the text is looked for;
  // GetDeviceSn tries them in this order.
  static const std::vector<SerialRequest> kRequests = {
      {{0x84, 0xC0, 0x99, 0xAA, 0x11, 0xFF}, 4},
      {{0x84, 0x01, 0xFE, 0xEF, 0x13, 0xFF}, 2},
      {{0x82, 0x91, 0x41, 0xFF}, 6},
      {{0x82, 0x91, 0x41, 0xFF}, 5},
  };
  return kRequests;
}

bool IsSerialText(const std::string& kText) {
  if (kText.size() != kSerialLength) return false;
  for (char c : kText) {
    const bool kAlnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!kAlnum) return false;
  }
  return true;
}

std::string VersionText(std::uint8_t high, std::uint8_t low) {
  return std::to_string(high) + "." + std::to_string(low);
}

}  // namespace hubwarden
