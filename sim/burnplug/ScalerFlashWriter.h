#pragma once

// Programs the banks of a parameter block's bank table into a scaler's flash the way the
// real plug-in programs the chip: through its ISP ports on the I2C link, bank by bank
// (64 KiB each: erase, select, then the pages that hold anything but 0xFF).

#include <cstdint>
#include <functional>
#include <string>

#include "flashwright/IspParamBlock.h"

namespace simburnplug {

constexpr int kBankBytes = 65536;
constexpr uint16_t kPageBytes = 64;

// The scaler's ISP ports (the desk's hub bus answers at these).
constexpr uint8_t kIspControlSlave = 0x94;
constexpr uint8_t kIspSelectBank = 0x20;
constexpr uint8_t kIspEraseBank = 0x21;
constexpr uint8_t kIspDataSlave = 0x96;

// Burnplug's own codes.
constexpr int kNoCommPlugIn = 0xB001;       // settings name no known plug-in, or it is unusable
constexpr int kFirmwareUnreadable = 0xB002;
constexpr int kBadBankTable = 0xB004;

// The I2C link to the scaler; results are 0 or the link's own code.
class I2cLink {
 public:
  virtual ~I2cLink() = default;
  virtual int Write(uint8_t slave, uint8_t sub, const uint8_t* pData, uint16_t length) = 0;
  virtual int WriteWord(uint8_t slave, uint16_t sub, const uint8_t* pData, uint16_t length) = 0;
};

class ScalerFlashWriter {
 public:
  explicit ScalerFlashWriter(I2cLink& link) : mLink(link) {}

  // 0, one of the codes above, or the link's code for the first transfer that fails.
  // Nothing is sent unless every bank's firmware can be read. progress gets percentages
  // of the pages sent, and 100 at the end.
  int Write(const flashwright::IspParamBlock& kBlock, const std::function<void(int)>& kProgress);

 private:
  I2cLink& mLink;
};

}  // namespace simburnplug
