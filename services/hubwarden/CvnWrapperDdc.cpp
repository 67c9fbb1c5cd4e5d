// The DDC/CI operations, the serial-number request and the raw transfers of CvnWrapper.
// Each runs inside the device bracket: open the hub first, close it last, whatever happens.

#include <algorithm>

#include "common/HexValue.h"
#include "common/Logger.h"
#include "hubwarden/CvnWrapper.h"
#include "text/TextConvert.h"

namespace hubwarden {

using services::HexValue;
using services::Logger;

namespace {

// These are the waits between write and read, in milliseconds; the capability fragments get twice
// the VCP wait.
constexpr int kVcpDelayMs = 100;
constexpr int kCapabilityDelayMs = 200;
constexpr int kSerialDelayMs = 100;

// Closes the open hub when the operation ends, on every road.
class DeviceBracket {
 public:
  explicit DeviceBracket(CvnWrapper& wrapper) : mWrapper(wrapper) {}
  // CloseDevice makes no library call when no hub is open, so the bracket can be built before
  // OpenDevice and still closes the hub on every failing path.
  ~DeviceBracket() { mWrapper.CloseDevice(); }
  DeviceBracket(const DeviceBracket&) = delete;
  DeviceBracket& operator=(const DeviceBracket&) = delete;

 private:
  CvnWrapper& mWrapper;
};

// Reads the big-endian 16-bit value at high and high+1, so bytes 0x01 0x2C give 300.
int Word(const Bytes& kReply, std::size_t high) { return kReply[high] * 256 + kReply[high + 1]; }

}  // namespace

int CvnWrapper::GetVCP(int index, std::uint8_t code, int& current, int& maximum) {
  Logger::Write("[CvnWrapper GetVCP] index =", index, ", VCP code =", HexValue::VcpCode(code),
                ", sleep ms =", kVcpDelayMs);
  DeviceBracket bracket(*this);
  Bytes reply(kGetVcpReplySize, 0);
  if (!OpenDevice(index)) return -1;
  if (!WriteAndReadI2C(BuildGetVcpRequest(code), reply, kVcpDelayMs)) {
    Logger::Write("[CvnWrapper GetVCP] WriteAndReadI2C failed");
    return -1;
  }
  // A reply whose length byte is 0x80 carries no payload and means the scaler is busy. It returns
  // -2, which callers can tell apart from other failures (-1).
  if (reply[1] == kBusyLength) {
    Logger::Write("[CvnWrapper GetVCP] m_n_err_scaler_busy");
    return -2;
  }
  // Byte 4 echoes the requested code and byte 3 holds the result; both are checked before the
  // checksum.
  if (reply[4] != code) {
    Logger::Write("[CvnWrapper GetVCP] VCP code mismatch");
    return -1;
  }
  if (reply[3] != 0) {
    Logger::Write("[CvnWrapper GetVCP] Result code is not", 0);
    return -1;
  }
  if (!ReplyChecksumOk(reply)) {
    Logger::Write("[CvnWrapper GetVCP] Checksum failed");
    return -1;
  }
  // The maximum sits in bytes 6-7 and the current value in bytes 8-9; on any failure both outputs
  // keep their old values.
  maximum = Word(reply, 6);
  current = Word(reply, 8);
  Logger::Write("[CvnWrapper GetVCP] current =", HexValue::VcpValue(static_cast<std::uint64_t>(current)),
                ", maximum =", HexValue::VcpValue(static_cast<std::uint64_t>(maximum)));
  return 0;
}

bool CvnWrapper::SetVCP(int index, std::uint8_t code, int value) {
  Logger::Write("[CvnWrapper SetVCP] index =", index, ", VCP code =", HexValue::VcpCode(code),
                ", value =", HexValue::VcpValue(static_cast<std::uint16_t>(value)), ", sleep ms =",
                kVcpDelayMs);
  DeviceBracket bracket(*this);
  if (!OpenDevice(index)) return false;
  // No reply is read, and only the low 16 bits of the value go out, big-endian.
  if (!WriteI2C(BuildSetVcpRequest(code, value), kVcpDelayMs)) {
    Logger::Write("[CvnWrapper SetVCP] WriteI2C failed");
    return false;
  }
  return true;
}

bool CvnWrapper::GetCapabilityString(int index, std::string& capabilities) {
  Logger::Write("[CvnWrapper GetCapabilityString] index =", index);
  DeviceBracket bracket(*this);
  std::string text;
  Bytes reply(kCapabilityReplySize, 0);
  if (!OpenDevice(index)) return false;
  // The offset is kept wider than the 16 bits sent, so that passing 65535 is noticed as a
  // mismatch instead of wrapping round to the start.
  std::uint32_t offset = 0;
  for (;;) {
    if (!WriteAndReadI2C(BuildCapabilityRequest(static_cast<std::uint16_t>(offset)), reply,
                         kCapabilityDelayMs)) {
      Logger::Write("[CvnWrapper GetCapabilityString] WriteAndReadI2C failed");
      return false;
    }
    if (reply[2] != kCapabilityReplyOpcode) {
      Logger::Write("[CvnWrapper GetCapabilityString] Reply opcode mismatch");
      return false;
    }
    if (reply[3] != (offset >> 8) || reply[4] != (offset & 0xFF)) {
      Logger::Write("[CvnWrapper GetCapabilityString] Reply offset mismatch");
      return false;
    }
    // The low 7 bits of byte 1 count the opcode, the two offset bytes and the payload, so 3 is
    // taken off. For example, 0x8E gives 11, a full fragment, and 0x88 gives 5, the last fragment.
    int k = (reply[1] & 0x7F) - 3;
    if (k < 0) {
      Logger::Write("[CvnWrapper GetCapabilityString] Payload length < 0");
      return false;
    }
    // An empty fragment marks the end of the string.
    if (k == 0) break;
    // At most 11 bytes are taken, so nothing past index 15 of the 16-byte reply is ever read.
    k = std::min<int>(k, static_cast<int>(kCapabilityFragment));
    text.append(reply.begin() + 5, reply.begin() + 5 + k);
    // The next request asks for the offset just reached, and its reply must echo that offset.
    offset += static_cast<std::uint32_t>(k);
    // A short fragment is the last one.
    if (k < static_cast<int>(kCapabilityFragment)) break;
  }
  const std::size_t kClose = text.rfind(')');
  if (text.empty() || kClose == std::string::npos) {
    Logger::Write("[CvnHubWrapper GetCapabilityString] kErrCheckDataFormatFail");
    return false;
  }
  // Anything after the last ')' is dropped.
  capabilities = text.substr(0, kClose + 1);
  Logger::Write("[CvnHubWrapper GetCapabilityString] capability string =", capabilities);
  return true;
}

bool CvnWrapper::GetScalerVersion(int index, std::string& version) {
  Logger::Write("[CvnWrapper GetScalerVersion] index =", index);
  DeviceBracket bracket(*this);
  Bytes reply(kGetVcpReplySize, 0);
  if (!OpenDevice(index)) return false;
  // The version is read as VCP code 0xC9, and unlike GetVCP, a busy reply is not told apart here.
  if (!WriteAndReadI2C(BuildGetVcpRequest(kScalerVersionCode), reply, kVcpDelayMs)) {
    Logger::Write("[CvnWrapper GetScalerVersion] WriteAndReadI2C failed");
    return false;
  }
  if (reply[4] != kScalerVersionCode) {
    Logger::Write("[CvnWrapper GetScalerVersion] VCP code mismatch");
    return false;
  }
  if (reply[3] != 0) {
    Logger::Write("[CvnWrapper GetScalerVersion] Result code is not", 0);
    return false;
  }
  if (!ReplyChecksumOk(reply)) {
    Logger::Write("[CvnWrapper GetScalerVersion] Checksum failed");
    return false;
  }
  // The two bytes of the current value become the text, so 0x02 0x05 gives "2.5".
  version = VersionText(reply[8], reply[9]);
  Logger::Write("[CvnWrapper GetScalerVersion] current =", HexValue::VcpValue(Word(reply, 8)),
                ", maximum =", HexValue::VcpValue(Word(reply, 6)), ", version =", version);
  return true;
}

bool CvnWrapper::GetHubVersion(int index, std::string& version) {
  Logger::Write("[CvnWrapper GetHubVersion] index =", index);
  DeviceBracket bracket(*this);
  if (!OpenDevice(index)) return false;
  std::uint16_t raw = 0;
  // The hub's own version comes straight from the library over the open handle, not over DDC.
  if (!mExports.readDevVersion(mHub, &raw)) {
    Logger::Write("[CvnWrapper GetHubVersion] ReadDevVersion failed");
    return false;
  }
  // For example, raw 0x0103 gives "1.3".
  version = VersionText(static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw & 0xFF));
  Logger::Write("[CvnWrapper GetHubVersion] Raw value =", HexValue::VcpValue(raw), ", version =", version);
  return true;
}

bool CvnWrapper::GetDeviceSn(int index, std::wstring& serialNumber) {
  Logger::Write("[CvnWrapper GetDeviceSn] index =", index);
  DeviceBracket bracket(*this);
  if (!OpenDevice(index)) return false;
  // Requests are tried in order, and the first reply that passes all checks wins. A failed
  // transfer or check moves on to the next request, and false means none passed.
  for (const SerialRequest& kRequest : SerialRequests()) {
    Logger::Write("[CvnHubWrapper GetDeviceSn] Attempting to get sn");
    Bytes reply(kRequest.ReplySize(), 0);
    if (!WriteAndReadI2C(kRequest.message, reply, kSerialDelayMs)) {
      Logger::Write("[CvnWrapper GetDeviceSn] WriteAndReadI2C failed");
      continue;
    }
    // The 12 characters end one byte before the reply's last byte, inside the buffer of textOffset
    // + 13 bytes.
    const std::string kText(reply.begin() + static_cast<std::ptrdiff_t>(kRequest.textOffset),
                            reply.begin() + static_cast<std::ptrdiff_t>(kRequest.textOffset + kSerialLength));
    if (kRequest.textOffset == 6 && reply[0] != 0x6F && reply[1] != 0x51) {
      Logger::Write("[CvnWrapper GetDeviceSn] Special check for ZD3905V / ZD6180-2K failed");
      continue;
    }
    if (!IsSerialText(kText)) {
      Logger::Write("[CvnWrapper GetDeviceSn] Regex mismatch");
      continue;
    }
    // The check above proves the text is ASCII letters and digits before it is widened.
    serialNumber = platform::Utf8ToWide(kText);
    Logger::Write("[CvnWrapper GetDeviceSn] sn =", serialNumber);
    return true;
  }
  return false;
}

bool CvnWrapper::WriteArray(int index, Bytes body, int delayMs) {
  Logger::Write("[CvnWrapper WriteArray] index =", index);
  DeviceBracket bracket(*this);
  if (!OpenDevice(index)) return false;
  // The caller's body carries no checksum; it is appended here, after the hub is open.
  AppendDdcChecksum(body);
  if (!WriteI2C(std::move(body), delayMs)) {
    Logger::Write("[CvnWrapper WriteArray] WriteI2C failed");
    return false;
  }
  return true;
}

int CvnWrapper::WriteAndReadArray(int index, Bytes body, Bytes& reply, int delayMs) {
  Logger::Write("[CvnWrapper WriteAndReadArray] index =", index);
  DeviceBracket bracket(*this);
  // The reply must hold at least the source address and the checksum.
  if (reply.size() < 2) {
    Logger::Write("[CvnWrapper WriteAndReadArray] Read size too small, size =", reply.size());
    return -1;
  }
  if (!OpenDevice(index)) return -1;
  AppendDdcChecksum(body);
  if (!WriteAndReadI2C(std::move(body), reply, delayMs)) {
    Logger::Write("[CvnWrapper WriteAndReadArray] WriteAndReadI2C failed");
    return -1;
  }
  if (reply[1] == kBusyLength) {
    Logger::Write("[CvnWrapper WriteAndReadArray] m_n_err_scaler_busy");
    return -2;
  }
  if (!ReplyChecksumOk(reply)) {
    Logger::Write("[CvnWrapper WriteAndReadArray] Checksum failed");
    return -1;
  }
  // On success the source-address byte and the checksum are stripped, so an 8-byte read leaves 6
  // bytes for the caller.
  reply.pop_back();
  reply.erase(reply.begin());
  return 0;
}

}  // namespace hubwarden
