/*
 * Simulates the scaler's DDC/CI side as a one-slot mailbox. Write parses one message, updates the
 * monitor's VCP values or the scaler's command store, and leaves at most one framed answer in
 * scaler.reply. Read hands out that answer once and clears it. Fixed serial requests carry no
 * checksum and are matched before the framing check.
 */
#include "desk/ScalerResponder.h"

#include <algorithm>
#include <cstdio>

#include "desk/HexBytes.h"

namespace simdesk {
namespace {

constexpr uint8_t kGetVcp = 0x01;
constexpr uint8_t kSetVcp = 0x03;
constexpr uint8_t kCapabilities = 0xF3;
constexpr uint8_t kCommand = 0x90;
constexpr uint8_t kQuery = 0x91;
constexpr uint8_t kGammaTable = 0x03;
constexpr uint8_t kMonitorSerial = 0x41;
constexpr uint8_t kSourceEdid = 0x45;
constexpr size_t kCapabilityFragment = 11;
constexpr size_t kSerialLength = 12;

// A serial request and the offset at which the serial starts in its answer.
struct SerialVariant {
  std::vector<uint8_t> request;
  size_t offset;
};

// Sent without a checksum; variants 3 and 4 share their bytes and differ in the answer.
const SerialVariant kSerialVariants[] = {
    {{0x84, 0xC0, 0x99, 0xAA, 0x11, 0xFF}, 4},
    {{0x84, 0x01, 0xFE, 0xEF, 0x13, 0xFF}, 2},
    {{0x82, 0x91, 0x41, 0xFF}, 6},
    {{0x82, 0x91, 0x41, 0xFF}, 5},
};

std::string Hex2(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof(text), "%02X", value & 0xFF);
  return text;
}

// [source, 0x80 | payload size, payload..., checksum]
std::vector<uint8_t> Answer(const std::vector<uint8_t>& kPayload) {
  // The size takes the low 7 bits, so payloads must stay under 128 bytes.
  std::vector<uint8_t> reply{ScalerResponder::kSourceAddress, static_cast<uint8_t>(0x80 | kPayload.size())};
  reply.insert(reply.end(), kPayload.begin(), kPayload.end());
  reply.push_back(ScalerResponder::ReplyChecksum(reply));
  return reply;
}

std::vector<uint8_t> SerialBytes(const Desk::Scaler& kScaler) {
  std::vector<uint8_t> bytes(kScaler.serial.begin(), kScaler.serial.end());
  bytes.resize(kSerialLength, 0);
  return bytes;
}

// variant must be 1..4. Variant 4 uses normal framing after 91 00 41. The others hold offset + 13
// bytes, length byte 0x80 | (offset + 10) and the serial at offset: variant 2 gives 15 bytes,
// 0x8C, serial at 2..13, checksum at 14.
std::vector<uint8_t> SerialAnswer(const Desk::Scaler& kScaler, int variant) {
  const size_t offset = kSerialVariants[variant - 1].offset;
  if (variant == 4) {
    std::vector<uint8_t> payload{kQuery, 0x00, kMonitorSerial};
    const auto serial = SerialBytes(kScaler);
    payload.insert(payload.end(), serial.begin(), serial.end());
    return Answer(payload);
  }
  std::vector<uint8_t> reply(offset + kSerialLength + 1, 0);
  reply[0] = variant == 3 ? 0x6F : ScalerResponder::kSourceAddress;
  reply[1] = static_cast<uint8_t>(0x80 | (offset + kSerialLength - 2));
  const auto serial = SerialBytes(kScaler);
  std::copy(serial.begin(), serial.end(), reply.begin() + static_cast<std::ptrdiff_t>(offset));
  reply.back() = ScalerResponder::ReplyChecksum(std::vector<uint8_t>(reply.begin(), reply.end() - 1));
  return reply;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& kData, size_t offset, size_t count) {
  std::vector<uint8_t> out(count, 0);
  // Bytes past the end of kData stay zero, so the slice always has count bytes.
  for (size_t i = 0; i < count && offset + i < kData.size(); ++i) out[i] = kData[offset + i];
  return out;
}

// The maker's commands: a command stores its parameters under its sub-command; a query
// answers 91 00 sub and the stored data (gamma and EDID reads take a slice at their offset).
void MakerCommand(Desk::Scaler& scaler, const DeskMonitor& kMonitor, const std::vector<uint8_t>& kPayload,
                  std::string& note) {
  const uint8_t opcode = kPayload[0];
  const uint8_t sub = kPayload.size() > 1 ? kPayload[1] : 0;
  const std::vector<uint8_t> params(kPayload.begin() + std::min<size_t>(2, kPayload.size()), kPayload.end());
  note = (opcode == kCommand ? "command " : "query ") + Hex2(sub);
  if (opcode == kCommand) {
    scaler.commands[sub] = params;
    // A command leaves no answer.
    scaler.reply.reset();
    return;
  }
  std::vector<uint8_t> payload{kQuery, 0x00, sub};
  // Gamma takes count from params[2] and a little-endian offset from params[3..4], reading the
  // stored gamma command. EDID takes count from params[0] and a big-endian offset from
  // params[1..2], echoes them, and slices the monitor's EDID: 20 00 80 gives 32 bytes from offset
  // 128.
  if (sub == kGammaTable && params.size() >= 5) {
    const size_t count = params[2];
    const size_t offset = params[3] | (params[4] << 8);
    const auto found = scaler.commands.find(sub);
    const auto data = Slice(found == scaler.commands.end() ? std::vector<uint8_t>() : found->second, offset, count);
    payload.insert(payload.end(), data.begin(), data.end());
  } else if (sub == kSourceEdid && params.size() >= 3) {
    const size_t count = params[0];
    const size_t offset = (params[1] << 8) | params[2];
    payload.insert(payload.end(), params.begin(), params.begin() + 3);
    const auto data = Slice(kMonitor.edid, offset, count);
    payload.insert(payload.end(), data.begin(), data.end());
  } else {
    // A stored command wins over the serial fallback; other subs answer just 91 00 sub.
    const auto found = scaler.commands.find(sub);
    if (found != scaler.commands.end()) {
      payload.insert(payload.end(), found->second.begin(), found->second.end());
    } else if (sub == kMonitorSerial) {
      const auto serial = SerialBytes(scaler);
      payload.insert(payload.end(), serial.begin(), serial.end());
    }
  }
  scaler.reply = Answer(payload);
}

}  // namespace

uint8_t ScalerResponder::RequestChecksum(const std::vector<uint8_t>& kMessage) {
  // Seeded with 0x01, so 82 01 10 gives 0x92; callers leave out the last byte.
  uint8_t sum = 0x01;
  for (uint8_t b : kMessage) sum ^= b;
  return sum;
}

uint8_t ScalerResponder::ReplyChecksum(const std::vector<uint8_t>& kReply) {
  // With seed 0x3E, [6E, 80] gives 0xBE, the busy reply's checksum.
  uint8_t sum = 0x3E;
  for (size_t i = 1; i < kReply.size(); ++i) sum ^= kReply[i];
  return sum;
}

bool ScalerResponder::Write(Desk::Scaler& scaler, DeskMonitor& monitor, const std::vector<uint8_t>& kMessage,
                            std::string& note) {
  // Cleared first, so a message with no answer leaves nothing to read.
  scaler.reply.reset();
  for (int v = 1; v <= 4; ++v) {
    if (kMessage != kSerialVariants[v - 1].request) continue;
    note = "serial";
    // Variants 3 and 4 share their request; the scaler answers in its own form.
    const bool answers = scaler.serialVariant == v || (v == 3 && scaler.serialVariant == 4);
    // A scaler of another variant gets an empty but present reply, so the next read succeeds with
    // zeros.
    scaler.reply = answers ? SerialAnswer(scaler, scaler.serialVariant) : std::vector<uint8_t>();
    return true;
  }
  // The low 7 bits of byte 0 give the payload size: 82 01 10 92 is 2 + 2 bytes.
  if (kMessage.size() < 2 || (kMessage[0] & 0x80) == 0 || (kMessage[0] & 0x7F) + 2u != kMessage.size() ||
      RequestChecksum(std::vector<uint8_t>(kMessage.begin(), kMessage.end() - 1)) != kMessage.back()) {
    note = "refused";
    return false;
  }
  const std::vector<uint8_t> payload(kMessage.begin() + 1, kMessage.end() - 1);
  if (payload.empty()) {
    note = "empty";
    return true;
  }
  const uint8_t opcode = payload[0];
  if (opcode == kGetVcp && payload.size() == 2) {
    const uint8_t code = payload[1];
    note = "get-vcp " + Hex2(code);
    const auto found = monitor.vcp.find(code);
    if (found == monitor.vcp.end()) {
      // Result byte 0x01 and zero values mark an unknown code; otherwise maximum and current go
      // high byte first.
      scaler.reply = Answer({0x02, 0x01, code, 0x00, 0, 0, 0, 0});
    } else {
      const uint32_t max = found->second.maximum;
      const uint32_t cur = found->second.current;
      scaler.reply = Answer({0x02, 0x00, code, 0x00, static_cast<uint8_t>(max >> 8), static_cast<uint8_t>(max),
                             static_cast<uint8_t>(cur >> 8), static_cast<uint8_t>(cur)});
    }
    return true;
  }
  if (opcode == kSetVcp && payload.size() == 4) {
    const uint8_t code = payload[1];
    const uint32_t value = (payload[2] << 8) | payload[3];
    note = "set-vcp " + Hex2(code) + " " + std::to_string(value);
    const auto found = monitor.vcp.find(code);
    if (found == monitor.vcp.end()) {
      note += " unsupported";
    } else if (scaler.writesBeforeEffect > 0) {
      --scaler.writesBeforeEffect;
      note += " pending";
    } else {
      found->second.current = value;
    }
    return true;
  }
  if (opcode == kCapabilities && payload.size() == 3) {
    // The big-endian offset is echoed; up to 11 characters follow, none past the end.
    const size_t offset = (payload[1] << 8) | payload[2];
    note = "capabilities " + std::to_string(offset);
    std::vector<uint8_t> answer{0xE3, payload[1], payload[2]};
    for (size_t i = offset; i < monitor.capabilities.size() && i < offset + kCapabilityFragment; ++i) {
      answer.push_back(static_cast<uint8_t>(monitor.capabilities[i]));
    }
    scaler.reply = Answer(answer);
    return true;
  }
  if (opcode == kCommand || opcode == kQuery) {
    MakerCommand(scaler, monitor, payload, note);
    return true;
  }
  // Accepted, but leaves no answer.
  note = "unknown " + Hex2(opcode);
  return true;
}

bool ScalerResponder::Read(Desk::Scaler& scaler, std::vector<uint8_t>& buffer, std::string& note) {
  if (!scaler.reply) {
    note = "nothing";
    return false;
  }
  // Zeros first, so a read longer than the answer is padded.
  std::fill(buffer.begin(), buffer.end(), 0);
  if (scaler.busyReads > 0) {
    --scaler.busyReads;
    const uint8_t busy[] = {kSourceAddress, 0x80, 0xBE};
    std::copy(busy, busy + std::min<size_t>(3, buffer.size()), buffer.begin());
    note = "busy";
  } else {
    std::copy(scaler.reply->begin(), scaler.reply->begin() + std::min(buffer.size(), scaler.reply->size()),
              buffer.begin());
    note = HexBytes::Format(buffer);
  }
  // Cleared in both branches, so a busy read also discards the waiting answer.
  scaler.reply.reset();
  return true;
}

}  // namespace simdesk
