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
// With "hubBusKHz" set, each transfer lasts its bus time, waited after the transaction.

#include <chrono>
#include <cstdint>
#include <functional>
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

  // How the bus time passes; a real sleep unless a test replaces it.
  using Waiter = std::function<void(std::chrono::microseconds)>;
  void SetWaiter(Waiter waiter) { mWaiter = std::move(waiter); }

  // The time a transfer takes on a bus of kHz: 9 clocks for every byte, the slave address
  // and the sub-address bytes included; a read addresses the slave a second time.
  static std::chrono::microseconds BusTime(uint32_t kHz, bool read, size_t subAddressBytes, size_t length);

  const std::string& HubId() const { return mHubId; }

  // NoMonitor: no such hub, or nothing behind it answers at that slave; NoAnswer: a
  // refused message or a read with nothing waiting; Failed: an injected failure or a flash
  // image that cannot be written.
  DeskStatus Write(uint8_t slave, uint16_t subAddress, const uint8_t* pData, size_t length,
                   size_t subAddressBytes = 1) const;
  DeskStatus Read(uint8_t slave, uint16_t subAddress, uint8_t* pData, size_t length,
                  size_t subAddressBytes = 1) const;

  DeskStatus ReadVersion(uint16_t& version) const;
  DeskStatus WriteVersion(uint16_t version) const;

 private:
  using Operation = std::function<DeskStatus(Desk& desk, Desk::Hub& hub, bool& changed, std::string& note)>;
  // *pBusKHz (when given) gets the desk's bus clock.
  DeskStatus Transfer(const std::string& kLine, bool counted, const Operation& kOperation,
                      uint32_t* pBusKHz = nullptr) const;
  void Wait(uint32_t kHz, bool read, size_t subAddressBytes, size_t length) const;
  // A transfer to the scaler behind the hub (NoMonitor when there is none), then its bus time.
  using ScalerOperation =
      std::function<DeskStatus(Desk::Scaler& scaler, DeskMonitor& monitor, bool& changed, std::string& note)>;
  DeskStatus BusTransfer(const std::string& kLine, bool read, size_t subAddressBytes, size_t length,
                         const ScalerOperation& kOperation) const;

  DeskFile mFile;
  std::string mHubId;
  Waiter mWaiter;
};

}  // namespace simdesk
