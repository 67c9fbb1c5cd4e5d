#pragma once

// The I2C bus behind one hub of the desk, shared by the hub-library stand-ins. Each call
// is one transfer: one locked transaction on the desk file, the hub faults applied first
// ("failTransfer" counts down across processes), one journal line
// ("hub-write hub1 6E 51 820110 -> ok get-vcp 10").
//
// Slaves on the bus: 0x6E with sub-address 0x51, the DDC/CI port of the scaler of the
// monitor behind the hub (ScalerResponder); 0x94, the scaler's ISP control port (one-byte
// sub-address: 0x20 selects the flash bank, 0x21 erases it; one data byte, the bank);
// 0x96, its ISP data port (two-byte sub-address: the offset in the selected bank).
//
// A hub record with "busHz" (an extra key) makes every transfer on its bus last the time
// its bytes need at that clock: 9 clocks a byte, address and sub-address included.

#include <cstdint>
#include <string>
#include <vector>

#include "desk/DeskChannel.h"
#include "desk/DeskFile.h"

namespace simdesk {

class HubBus {
 public:
  static constexpr uint8_t kIspControlSlave = 0x94;
  static constexpr uint8_t kIspSelectBank = 0x20;
  static constexpr uint8_t kIspEraseBank = 0x21;
  static constexpr uint8_t kIspDataSlave = 0x96;
  static constexpr uint32_t kBankBytes = 65536;

  HubBus(DeskFile file, std::string hubId);

  const std::string& HubId() const { return mHubId; }

  // NoMonitor: no such hub, or nothing behind it answers at that slave; NoAnswer: a
  // refused message or a read with nothing waiting; Failed: an injected failure or a flash
  // image that cannot be written.
  DeskStatus Write(uint8_t slave, uint16_t subAddress, const uint8_t* pData, size_t length) const;
  DeskStatus Read(uint8_t slave, uint16_t subAddress, uint8_t* pData, size_t length) const;

  DeskStatus ReadVersion(uint16_t& version) const;

  // The sub-address bytes a transfer to kSlave carries on the bus.
  static size_t SubAddressBytes(uint8_t slave);
  DeskStatus WriteVersion(uint16_t version) const;

 private:
  using Operation = std::function<DeskStatus(Desk& desk, Desk::Hub& hub, bool& changed, std::string& note)>;
  DeskStatus Transfer(const std::string& kLine, bool counted, const Operation& kOperation) const;

  DeskFile mFile;
  std::string mHubId;
};

}  // namespace simdesk
