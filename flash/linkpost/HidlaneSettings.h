#pragma once

// Section "Linkpost" of the settings file, read afresh each time the device is opened and
// when the option dialog opens. Numbers may be decimal or "0x" hexadecimal.

#include <cstdint>
#include <string>

namespace linkpost {

struct HidlaneSettings {
  static constexpr const char* kSection = "Linkpost";
  static constexpr size_t kMaxDevPath = 1023;

  bool autoDetectDev = true;     // bAutoDectectDev
  bool ignoreLevelPort = true;   // bIgnoreLevelPort
  uint8_t speedIndex = 1;        // ucSpeedIndex; 3 or more reads as 1
  uint32_t pid = 0;              // ulPid
  uint32_t vid = 0;              // ulVid
  uint32_t level = 0;            // ulLevel
  uint32_t port = 0;             // ulPort
  bool stopIsp = false;          // bStopIsp
  bool printLog = true;          // bPrintLog
  bool useDevInstOpenDev = false;  // bUseDevInstOpenDev
  uint32_t devInst = 0;          // ulDevInst
  std::u16string devPath;        // wcszDevPath, at most kMaxDevPath characters
  uint32_t pollingDelayMs = 1000;  // ulUpdateScalerPollingDelayTime
  uint32_t pollingCount = 30;      // ulUpdateScalerPollingCount

  // The defaults above for a missing file, section or key.
  static HidlaneSettings Read(const std::string& kPath);

  // One key written at once: "%d" of a number, or text. false when it cannot be stored.
  static bool WriteNumber(const std::string& kPath, const char* pKey, long long value);
  static bool WriteHex(const std::string& kPath, const char* pKey, uint32_t value);  // "0x%x"
  static bool WriteText(const std::string& kPath, const char* pKey, const std::u16string& kValue);

  // Every key but bPrintLog and ulDevInst, in the option dialog's order; stops at the first
  // key that cannot be stored and names it in *pFailedKey.
  bool WriteAll(const std::string& kPath, std::string* pFailedKey) const;
};

}  // namespace linkpost
