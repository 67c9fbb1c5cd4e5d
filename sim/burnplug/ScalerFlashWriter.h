#pragma once

// Programs the banks of a parameter block's bank table into a scaler's flash image on the
// simulated desk, the way the real plug-in programs the chip: bank by bank, 64 KiB each,
// an unprogrammed byte reading 0xFF.

#include <functional>
#include <string>

#include "flashwright/IspParamBlock.h"

namespace simburnplug {

constexpr int kBankBytes = 65536;

// Burnplug's own codes.
constexpr int kNoDeskScaler = 0xB001;      // no desk, or no such scaler on it
constexpr int kFirmwareUnreadable = 0xB002;
constexpr int kFlashWriteFailed = 0xB003;
constexpr int kBadBankTable = 0xB004;

class ScalerFlashWriter {
 public:
  // kDeskPath: the desk file; kScalerId: the scaler to program, empty for the first one.
  ScalerFlashWriter(std::string kDeskPath, std::string kScalerId)
      : mDeskPath(std::move(kDeskPath)), mScalerId(std::move(kScalerId)) {}

  // 0 or one of the codes above. progress gets percentages as the banks are read, and 100
  // once the image is written.
  int Write(const flashwright::IspParamBlock& kBlock, const std::function<void(int)>& kProgress);

 private:
  std::string mDeskPath;
  std::string mScalerId;
};

}  // namespace simburnplug
