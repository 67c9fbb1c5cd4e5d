// Stand-in for the outside USB2-hub communication plug-in Wirepost (communication id 6),
// loaded by the ISP plug-in from its own folder. InitialDev finds its hub on the desk named
// by ORBIS_SIM_DESK by the section "Wirepost" of its settings file (ulPid, ulVid, ulLevel,
// ulPort; bIgnoreLevelPort matches on the ids alone, which must then be unique), and the
// I2C exports write and read through the desk's bus behind that hub.

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "burnplug/CommPlugInApi.h"
#include "chipgate/HubDevInfo.h"
#include "desk/DeskFile.h"
#include "desk/HubBus.h"
#include "ini/PrivateProfile.h"
#include "text/TextConvert.h"

#define WIREPOST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The communication id that GetCommID reports.
constexpr int kCommId = 6;
// Transfer refuses any length above this with kTooLong.
constexpr uint16_t kPageLength = 64;
constexpr const char16_t kName[] = u"Wirepost";

// Wirepost's own codes.
constexpr int kNoDevice = 0x5701;        // no settings, no desk, or no single hub matches
// Transfers before a successful InitialDev, or after ReleaseDev, get this.
constexpr int kNotOpened = 0x5702;
constexpr int kBadBuffer = 0x5705;
constexpr int kTooLong = 0x5706;
constexpr int kTransferFailed = 0x5709;

// Guards gSettingsFile and gHubId.
std::mutex gMutex;
std::string gSettingsFile;
// The desk id of the hub found by InitialDev; empty means no device is open.
std::string gHubId;

// Base 16 with strtoll takes an optional "0x" prefix; text that does not parse gives 0.
long long HexId(const std::string& kText) { return std::strtoll(kText.c_str(), nullptr, 16); }

int Transfer(bool write, uint8_t slave, uint16_t sub, size_t subBytes, uint16_t length, uint8_t* pData) {
  // Length is checked before the buffer, so an oversized null buffer gets kTooLong.
  if (length > kPageLength) return kTooLong;
  if (pData == nullptr && length != 0) return kBadBuffer;
  std::string hub;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    // The hub id is copied under the lock and the bus is used after the lock is released.
    hub = gHubId;
  }
  if (hub.empty()) return kNotOpened;
  const simdesk::HubBus bus(simdesk::DeskFile(simdesk::DeskFile::PathFromEnvironment()), hub);
  const auto status =
      write ? bus.Write(slave, sub, pData, length, subBytes) : bus.Read(slave, sub, pData, length, subBytes);
  return status == simdesk::DeskStatus::Ok ? 0 : kTransferFailed;
}

}  // namespace

WIREPOST_EXPORT int GetCommID() { return kCommId; }

WIREPOST_EXPORT int GetCommName(char16_t* pBuffer, uint16_t size) {
  if (pBuffer == nullptr || size == 0) return 0;
  const std::u16string name(kName);
  // At most size - 1 units are copied to leave room for the terminator: size 8 gives "Wirepos".
  // The result is 0 even when the name is cut.
  const size_t count = std::min<size_t>(name.size(), size - 1u);
  name.copy(pBuffer, count);
  pBuffer[count] = 0;
  return 0;
}

WIREPOST_EXPORT int GetI2CPageLength() { return kPageLength; }

WIREPOST_EXPORT int SetSettingFilePath(const char16_t* pPath) {
  std::lock_guard<std::mutex> lock(gMutex);
  // A null path clears the file, after which InitialDev gives kNoDevice. The open hub, if any, is
  // kept.
  gSettingsFile = pPath != nullptr ? platform::Utf16ToUtf8(pPath) : std::string();
  return 0;
}

WIREPOST_EXPORT int InitialDev() {
  std::lock_guard<std::mutex> lock(gMutex);
  // Cleared first, so any failure below leaves no device open.
  gHubId.clear();
  if (gSettingsFile.empty()) return kNoDevice;
  using platform::PrivateProfile;
  const long long pid = PrivateProfile::ReadInt(gSettingsFile, "Wirepost", "ulPid", 0);
  const long long vid = PrivateProfile::ReadInt(gSettingsFile, "Wirepost", "ulVid", 0);
  const long long level = PrivateProfile::ReadInt(gSettingsFile, "Wirepost", "ulLevel", 0);
  const long long port = PrivateProfile::ReadInt(gSettingsFile, "Wirepost", "ulPort", 0);
  // Missing keys read as 0, except bIgnoreLevelPort, which defaults to matching on the ids alone.
  const bool ignoreLevelPort = PrivateProfile::ReadInt(gSettingsFile, "Wirepost", "bIgnoreLevelPort", 1) != 0;
  simdesk::Desk desk;
  if (!simdesk::DeskFile(simdesk::DeskFile::PathFromEnvironment()).Load(desk, nullptr)) return kNoDevice;
  std::vector<std::string> matches;
  for (const auto& hub : desk.hubs) {
    // Only USB2 hubs count; a HID device with matching ids is skipped.
    if (hub.type != U2Hub || HexId(hub.pid) != pid || HexId(hub.vid) != vid) continue;
    if (!ignoreLevelPort && (hub.level != level || hub.port != port)) continue;
    matches.push_back(hub.id);
  }
  // Zero or several matches both give kNoDevice; with level and port ignored, two hubs of the same
  // ids are not unique.
  if (matches.size() != 1) return kNoDevice;
  gHubId = matches.front();
  return 0;
}

WIREPOST_EXPORT int ReleaseDev() {
  std::lock_guard<std::mutex> lock(gMutex);
  gHubId.clear();
  return 0;
}

WIREPOST_EXPORT int I2CWrite(uint8_t slave, uint8_t sub, uint16_t length, const uint8_t* pData) {
  return Transfer(true, slave, sub, 1, length, const_cast<uint8_t*>(pData));
}

WIREPOST_EXPORT int I2CRead(uint8_t slave, uint8_t sub, uint16_t length, uint8_t* pData) {
  return Transfer(false, slave, sub, 1, length, pData);
}

WIREPOST_EXPORT int I2C2SubWrite(uint8_t slave, uint8_t sub1, uint8_t sub2, uint16_t length, const uint8_t* pData) {
  // sub1 is the high byte: sub1 0x01, sub2 0x00 gives sub-address 0x0100.
  return Transfer(true, slave, static_cast<uint16_t>(sub1 << 8 | sub2), 2, length, const_cast<uint8_t*>(pData));
}

WIREPOST_EXPORT int I2C2SubRead(uint8_t slave, uint8_t sub1, uint8_t sub2, uint16_t length, uint8_t* pData) {
  return Transfer(false, slave, static_cast<uint16_t>(sub1 << 8 | sub2), 2, length, pData);
}
