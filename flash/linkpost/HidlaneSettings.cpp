/*
 * Maps the settings section to and from the struct through the private-profile reader and writer.
 * Read fetches every key with its default and narrows or checks each value; the write helpers
 * store one key each as text, and WriteAll stores the dialog's keys one by one in a fixed order,
 * leaving earlier keys written when a later one fails.
 */
#include "HidlaneSettings.h"

#include <cstdio>

#include "ini/PrivateProfile.h"
#include "text/TextConvert.h"

namespace linkpost {
namespace {

using platform::PrivateProfile;

long long Number(const std::string& kPath, const char* pKey, long long fallback) {
  return PrivateProfile::ReadInt(kPath, HidlaneSettings::kSection, pKey, fallback);
}

}  // namespace

HidlaneSettings HidlaneSettings::Read(const std::string& kPath) {
  HidlaneSettings s;
  s.autoDetectDev = Number(kPath, "bAutoDectectDev", 1) != 0;
  s.ignoreLevelPort = Number(kPath, "bIgnoreLevelPort", 1) != 0;
  const long long speed = Number(kPath, "ucSpeedIndex", 1);
  // Only 0, 1 and 2 are kept; 5 or -1 becomes 1.
  s.speedIndex = speed >= 0 && speed < 3 ? static_cast<uint8_t>(speed) : 1;
  // The conversion keeps the low 32 bits, so -1 in the file reads as 0xFFFFFFFF.
  s.pid = static_cast<uint32_t>(Number(kPath, "ulPid", 0));
  s.vid = static_cast<uint32_t>(Number(kPath, "ulVid", 0));
  s.level = static_cast<uint32_t>(Number(kPath, "ulLevel", 0));
  s.port = static_cast<uint32_t>(Number(kPath, "ulPort", 0));
  s.stopIsp = Number(kPath, "bStopIsp", 0) != 0;
  s.printLog = Number(kPath, "bPrintLog", 1) != 0;
  s.useDevInstOpenDev = Number(kPath, "bUseDevInstOpenDev", 0) != 0;
  s.devInst = static_cast<uint32_t>(Number(kPath, "ulDevInst", 0));
  s.devPath = platform::Utf8ToUtf16(PrivateProfile::ReadString(kPath, kSection, "wcszDevPath", ""));
  // The limit counts UTF-16 units after conversion from the file's UTF-8 text.
  if (s.devPath.size() > kMaxDevPath) s.devPath.resize(kMaxDevPath);
  s.pollingDelayMs = static_cast<uint32_t>(Number(kPath, "ulUpdateScalerPollingDelayTime", 1000));
  s.pollingCount = static_cast<uint32_t>(Number(kPath, "ulUpdateScalerPollingCount", 30));
  return s;
}

bool HidlaneSettings::WriteNumber(const std::string& kPath, const char* pKey, long long value) {
  return PrivateProfile::WriteString(kPath, kSection, pKey, std::to_string(value), nullptr);
}

bool HidlaneSettings::WriteHex(const std::string& kPath, const char* pKey, uint32_t value) {
  char text[16];
  // 16 bytes hold "0x", up to 8 hex digits and the terminator.
  std::snprintf(text, sizeof(text), "0x%x", value);
  return PrivateProfile::WriteString(kPath, kSection, pKey, text, nullptr);
}

bool HidlaneSettings::WriteText(const std::string& kPath, const char* pKey, const std::u16string& kValue) {
  return PrivateProfile::WriteString(kPath, kSection, pKey, platform::Utf16ToUtf8(kValue), nullptr);
}

bool HidlaneSettings::WriteAll(const std::string& kPath, std::string* pFailedKey) const {
  // Records the failing key when asked and yields false, so each write below can return it
  // directly.
  const auto failed = [&](const char* pKey) {
    if (pFailedKey != nullptr) *pFailedKey = pKey;
    return false;
  };
  // Booleans are written as 0 or 1.
  const std::pair<const char*, long long> before[] = {{"bAutoDectectDev", autoDetectDev},
                                                      {"bIgnoreLevelPort", ignoreLevelPort}};
  for (const auto& [key, value] : before) {
    if (!WriteNumber(kPath, key, value)) return failed(key);
  }
  if (!WriteHex(kPath, "ulPid", pid)) return failed("ulPid");
  if (!WriteHex(kPath, "ulVid", vid)) return failed("ulVid");
  // Unlike ulPid and ulVid, these go out in decimal.
  const std::pair<const char*, long long> middle[] = {{"ulLevel", level},          {"ulPort", port},
                                                      {"ucSpeedIndex", speedIndex}, {"bStopIsp", stopIsp},
                                                      {"bUseDevInstOpenDev", useDevInstOpenDev}};
  for (const auto& [key, value] : middle) {
    if (!WriteNumber(kPath, key, value)) return failed(key);
  }
  // The device path goes back to UTF-8 before it is stored.
  if (!WriteText(kPath, "wcszDevPath", devPath)) return failed("wcszDevPath");
  if (!WriteNumber(kPath, "ulUpdateScalerPollingDelayTime", pollingDelayMs)) {
    return failed("ulUpdateScalerPollingDelayTime");
  }
  if (!WriteNumber(kPath, "ulUpdateScalerPollingCount", pollingCount)) return failed("ulUpdateScalerPollingCount");
  return true;
}

}  // namespace linkpost
