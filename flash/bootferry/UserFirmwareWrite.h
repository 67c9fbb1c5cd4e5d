#pragma once

// One user firmware write of a monitor's scaler as Bootferry prepares it: the request's
// checks, "IspSetting.ini" in Bootferry's folder, and the engine's command line. Pure but
// for the settings file, which the writer takes by path.

#include <cstdint>
#include <optional>
#include <string>

#include "chipgate/HubDevInfo.h"

namespace bootferry {

// UpdateUser's results of its own; any other value is the engine's.
constexpr int kFirmwarePathRefused = 56;
constexpr int kBankOutOfRange = 57;
constexpr int kFlagAddressOutOfRange = 58;
constexpr int kSettingsNotWritten = 59;
constexpr int kControlBitOutOfRange = 60;
constexpr int kFlagLengthOutOfRange = 61;
constexpr int kEngineNotLoaded = 50;

constexpr uint32_t kMaxBank = 256;
constexpr uint32_t kMaxFlagAddress = 0xFFFFFF;
constexpr uint8_t kMinFlagBytes = 2;
constexpr uint8_t kMaxFlagBytes = 16;
constexpr uint8_t kControlBits = 8;
// The engine receives the line in a buffer of this many units, terminator included.
constexpr size_t kLineUnits = 260;

constexpr const char* kSettingsFileName = "IspSetting.ini";

class UserFirmwareWrite {
 public:
  // The checks before anything is written, in their order: bank, flag address, flag
  // length (and flag bytes present), control bit. 0 when the request passes.
  static int CheckRequest(uint32_t bank, const UserFlagDesc& kFlag, uint8_t controlBit);

  // Writes the Write_Protect keys, then the communication id and the keys of the device's
  // plug-in section, key by key, keeping every other key and section. false on the first
  // write that fails, or for a device of neither type 2 nor 4 (after Write_Protect).
  static bool WriteSettings(const std::string& kPath, uint32_t pinRegister, uint8_t controlBit,
                            uint32_t pinShare, const HubDevInfo& kDev);

  // 0 when fwPath (null reads as empty) may go on the command line: empty, or ending in
  // exactly ".bin" and holding no double quote or control character, which would end the
  // quoted value and add options of the caller's choosing.
  static int CheckFirmwarePath(const std::u16string& kPath);

  // The flag bytes as "0x%x" joined by ",".
  static std::u16string FlagText(const UserFlagDesc& kFlag);

  // The engine's command line; nullopt when it would not fit the engine's buffer with
  // its terminator.
  static std::optional<std::u16string> CommandLine(const std::u16string& kFwPath, uint32_t bank,
                                                   uint32_t flagAddress, const std::u16string& kFlagText);
};

}  // namespace bootferry
