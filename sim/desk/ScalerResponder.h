#pragma once

// How a desk scaler behind a hub answers DDC/CI messages on the hub's I2C: the framing and
// checksums of the hub service's exchanges (Get VCP, Set VCP, capability fragments), the
// serial-number request variants, and the maker's command store. Pure logic on the desk's
// records; HubBus does the file transactions around it.
//
// A request is [0x80 | n, n payload bytes, 0x01 XOR every byte before]; the answer waiting
// for the next read starts with the display's source address 0x6E and ends with
// 0x3E XOR every byte after the first.

#include <cstdint>
#include <string>
#include <vector>

#include "desk/Desk.h"
#include "desk/DeskMonitor.h"

namespace simdesk {

class ScalerResponder {
 public:
  static constexpr uint8_t kDdcSlave = 0x6E;
  static constexpr uint16_t kDdcSubAddress = 0x51;
  static constexpr uint8_t kSourceAddress = 0x6E;

  static uint8_t RequestChecksum(const std::vector<uint8_t>& kMessage);
  // Over bytes 1 .. end of kReply (byte 0 is the source address).
  static uint8_t ReplyChecksum(const std::vector<uint8_t>& kReply);

  // Takes one message written to the DDC/CI port: leaves the answer in scaler.reply
  // (cleared when none is due), changes VCP values on a Set VCP. note describes the message
  // for the journal. false when the message is refused (bad framing or checksum).
  static bool Write(Desk::Scaler& scaler, DeskMonitor& monitor, const std::vector<uint8_t>& kMessage,
                    std::string& note);

  // Reads the waiting answer into buffer (its size is the read length), zero-padded or cut,
  // and clears it. A busy read (scaler.busyReads) gives 6E 80 BE and zeros and counts down.
  // false when nothing is waiting.
  static bool Read(Desk::Scaler& scaler, std::vector<uint8_t>& buffer, std::string& note);
};

}  // namespace simdesk
