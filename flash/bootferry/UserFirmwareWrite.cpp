/*
 * Prepares one user firmware write of a scaler. CheckRequest and CheckFirmwarePath return 0 or one
 * of the header's result codes. WriteSettings records the pin and device settings key by key in
 * the INI file at the given path. FlagText and CommandLine build the engine's line from the
 * request. Everything except WriteSettings works only on its arguments, and the tests show the
 * order a caller follows: request checks, then settings, then the path and line checks.
 */
#include "bootferry/UserFirmwareWrite.h"

#include <cstdio>
#include <vector>

#include "ini/PrivateProfile.h"
#include "text/TextConvert.h"

namespace bootferry {
namespace {

// The 32-char buffer holds any 32-bit value in the formats used here; the widest, 0xffffffff in
// hex, needs 10 chars plus the terminator.
std::string Printed(const char* pFormat, unsigned value) {
  char text[32];
  std::snprintf(text, sizeof(text), pFormat, value);
  return text;
}

// Turns a fixed-width UTF-16 field of `units` code units into UTF-8 for the INI file or the tests,
// e.g. a pid field holding "2817".
std::string Field(const char16_t* pField, size_t units) {
  return platform::Utf16ToUtf8(platform::Utf16FromField(pField, units));
}

}  // namespace

int UserFirmwareWrite::CheckRequest(uint32_t bank, const UserFlagDesc& kFlag, uint8_t controlBit) {
  // The order of these checks decides the code when several limits are broken; bank 0 together
  // with address 0x1000000 gives kBankOutOfRange. Banks 1 and 256 pass, 0 and 257 fail.
  if (bank == 0 || bank > kMaxBank) return kBankOutOfRange;
  if (kFlag.flagAddr > kMaxFlagAddress) return kFlagAddressOutOfRange;
  // Lengths 2 to 16 pass; 1 or 17 gives kFlagLengthOutOfRange.
  if (kFlag.flagLen < kMinFlagBytes || kFlag.flagLen > kMaxFlagBytes) return kFlagLengthOutOfRange;
  // The flag bytes are read for the command line; a length without bytes would read nowhere.
  if (kFlag.flagData == nullptr) return kFlagLengthOutOfRange;
  // Bits 0 to 7 are accepted; 8 gives kControlBitOutOfRange.
  if (controlBit >= kControlBits) return kControlBitOutOfRange;
  return 0;
}

bool UserFirmwareWrite::WriteSettings(const std::string& kPath, uint32_t pinRegister, uint8_t controlBit,
                                      uint32_t pinShare, const HubDevInfo& kDev) {
  using Key = std::pair<const char*, std::string>;
  // Stops at the first failing key, so later keys of the list and every later section stay
  // unwritten.
  auto writeAll = [&](const char* pSection, const std::vector<Key>& kKeys) {
    for (const auto& [key, value] : kKeys) {
      if (!platform::PrivateProfile::WriteString(kPath, pSection, key, value, nullptr)) return false;
    }
    return true;
  };
  if (!writeAll("Write_Protect", {{"bWriteProtectUseSetting", "1"},
                                  {"ulPinRegister", Printed("0x%x", pinRegister)},
                                  {"ulPinShare", Printed("0x%x", pinShare)},
                                  {"ucPinRegisterControlBit", Printed("%d", controlBit)}})) {
    return false;
  }
  // The id fields hold bare hex digits, so "2817" is written as ulPid=0x2817.
  const std::string pid = "0x" + Field(kDev.pid, kHubIdUnits);
  const std::string vid = "0x" + Field(kDev.vid, kHubIdUnits);
  const std::string level = Printed("%d", kDev.level);
  const std::string port = Printed("%d", kDev.port);
  // Hid devices get communication id 20, the Linkpost section and the device path. U2Hub devices
  // get id 6, the Wirepost section and no path. Communication is written before the plug-in
  // section in both cases.
  if (kDev.type == Hid) {
    return writeAll("Communication", {{"enumCommID", "20"}}) &&
           writeAll("Linkpost", {{"bStopIsp", "1"},
                                 {"bAutoDectectDev", "0"},
                                 {"bIgnoreLevelPort", "0"},
                                 {"ulPid", pid},
                                 {"ulVid", vid},
                                 {"ulLevel", level},
                                 {"ulPort", port},
                                 {"bUseDevInstOpenDev", "0"},
                                 {"wcszDevPath", Field(kDev.path, kHubTextUnits)}});
  }
  if (kDev.type == U2Hub) {
    return writeAll("Communication", {{"enumCommID", "6"}}) &&
           writeAll("Wirepost", {{"bAutoDectectDev", "0"},
                                 {"bIgnoreLevelPort", "0"},
                                 {"ulPid", pid},
                                 {"ulVid", vid},
                                 {"ulLevel", level},
                                 {"ulPort", port}});
  }
  // Any other type leaves only the Write_Protect keys behind.
  return false;
}

int UserFirmwareWrite::CheckFirmwarePath(const std::u16string& kPath) {
  if (kPath.empty()) return 0;
  // The suffix compare is case-sensitive, so "scaler.BIN" is refused. ".bin" alone passes, and
  // "bin" fails for being shorter than four units.
  if (kPath.size() < 4 || kPath.compare(kPath.size() - 4, 4, u".bin") != 0) return kFirmwarePathRefused;
  for (char16_t c : kPath) {
    // Spaces pass, so "/fw/scaler fw.bin" is accepted and stays whole inside the quotes on the
    // line. Tab, newline, DEL and the double quote are refused.
    if (c == u'"' || c < 0x20 || c == 0x7F) return kFirmwarePathRefused;
  }
  return 0;
}

std::u16string UserFirmwareWrite::FlagText(const UserFlagDesc& kFlag) {
  std::string text;
  // A null data pointer yields empty text instead of a read.
  for (uint8_t i = 0; i < kFlag.flagLen && kFlag.flagData != nullptr; ++i) {
    if (i > 0) text += ",";
    // Lower-case hex without padding, so bytes 0x01 and 0xFF become "0x1,0xff".
    text += Printed("0x%x", kFlag.flagData[i]);
  }
  return platform::Utf8ToUtf16(text);
}

std::optional<std::u16string> UserFirmwareWrite::CommandLine(const std::u16string& kFwPath, uint32_t bank,
                                                             uint32_t flagAddress,
                                                             const std::u16string& kFlagText) {
  const std::u16string line = u"Flashwright --ispuser --fw \"" + kFwPath + u"\" --bank " +
                              platform::Utf8ToUtf16(Printed("%d", bank)) + u" --flagaddr " +
                              platform::Utf8ToUtf16(Printed("0x%x", flagAddress)) + u" --flagdata \"" +
                              kFlagText + u"\"";
  // The engine's buffer needs one unit for the terminator, so a 259-unit line fits and a 260-unit
  // line does not.
  if (line.size() >= kLineUnits) return std::nullopt;
  return line;
}

}  // namespace bootferry
