/*
 * Drives HID I2C bridge devices through entry points bound from a shared library. Bind resolves
 * twelve functions or none. InitialDev then binds, rereads settings, closes any earlier handle and
 * opens a device. The device comes from a configured instance or from a listing, decided by a lone
 * Hid record, a probe of every Hid record, or a pid/vid/level/port/path match. Byte, word and
 * current transfers share Transfer and ConfiguredTransfer, which cache the slave, sub-address mode
 * and applied speed so the bridge is reconfigured only when these change. ReleaseDev clears that
 * cache, closes the handle and unloads the library.
 */
#include "CHidlane.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "text/TextConvert.h"

namespace linkpost {
namespace {

// Reads a fixed UTF-16 field of the given unit count and returns it as UTF-8.
std::string Text(const char16_t* pField, size_t units) {
  return platform::Utf16ToUtf8(platform::Utf16FromField(pField, units));
}

// A record's id text read as "0x" and hexadecimal digits.
uint32_t HexId(const char16_t* pField) {
  // strtoul with base 16 accepts the "0x" prefix, and text it cannot read gives 0; for example
  // "1A2B" becomes 0x1A2B.
  const std::string text = "0x" + Text(pField, kHubIdUnits);
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

// Only Hid records match, and both ids are compared as numbers, so letter case and leading zeros
// in the text do not matter.
bool IdsMatch(const HubDevInfo& kRecord, const HidlaneSettings& kSettings) {
  return kRecord.type == Hid && HexId(kRecord.pid) == kSettings.pid && HexId(kRecord.vid) == kSettings.vid;
}

}  // namespace

// How one export transfers: its sub-address mode, direction, buffer rule and failure code.
struct CHidlane::TransferRule {
  // Sub-address mode given to i2cConfig; callers use 0 for the current read, 1 for byte
  // sub-addresses and 2 for word sub-addresses.
  uint8_t mode;
  bool write;
  // Returned when length exceeds kMaxTransfer, before OpenWhenNeeded is reached.
  int tooLongCode;
  bool lengthZeroIsMissing;  // a read that needs a buffer whatever its length
  // Returned when the library's read or write call gives a nonzero result.
  int failCode;
};

// Only stores the library path and references; nothing is loaded until Bind.
CHidlane::CHidlane(std::string kHubLibrary, const platform::Clock& kClock, platform::Sleeper& sleeper)
    : mHubLibraryPath(std::move(kHubLibrary)), mSleeper(sleeper), mLog(kClock) {}

// Nothing is released when the library goes away.
CHidlane::~CHidlane() = default;

void CHidlane::SetSettingsPath(const std::string& kPath) {
  // Length is counted in UTF-16 units; a path that is too long is logged and the previous path
  // kept.
  if (platform::Utf8ToUtf16(kPath).size() > kMaxSettingsPath) {
    mLog.Printf("Setting file path too long, kept:%s", mSettingsPath.c_str());
    return;
  }
  mSettingsPath = kPath;
}

// Unknown types give an empty string so listing lines still format.
const char* CHidlane::TypeName(uint32_t type) {
  switch (type) {
    case BB: return "BB";
    case U2Hub: return "U2Hub";
    case U3Hub: return "U3Hub";
    case Hid: return "Hid";
    default: return "";
  }
}

int CHidlane::Bind() {
  // An already loaded library is not opened again, and the call reports success.
  if (mLibrary) return kOk;
  mLibrary = platform::SharedLibrary::Open(mHubLibraryPath, nullptr);
  if (!mLibrary) return kLoadFailed;
  const auto& lib = *mLibrary;
  // && stops at the first missing entry. All twelve must bind, or Unbind drops the partial set and
  // the library and kEntryMissing is returned.
  const bool complete =
      (mNw.closeDevice = lib.Bind<NW_CloseDeviceFn>("NW_CloseDevice", nullptr)) != nullptr &&
      (mNw.openHid = lib.Bind<NW_OpenHidFn>("NW_OpenHid", nullptr)) != nullptr &&
      (mNw.listAllDev = lib.Bind<NW_ListAllDevFn>("NW_ListAllDev", nullptr)) != nullptr &&
      (mNw.freeDeviceList = lib.Bind<NW_FreeDeviceListFn>("NW_FreeDeviceList", nullptr)) != nullptr &&
      (mNw.i2cConfig = lib.Bind<NW_I2CConfigFn>("NW_I2CConfig", nullptr)) != nullptr &&
      (mNw.i2cWrite = lib.Bind<NW_I2CWriteFn>("NW_I2CWrite", nullptr)) != nullptr &&
      (mNw.i2cRead = lib.Bind<NW_I2CReadFn>("NW_I2CRead", nullptr)) != nullptr &&
      (mNw.configLog = lib.Bind<NW_ConfigLogFn>("NW_ConfigLog", nullptr)) != nullptr &&
      (mNw.blockWriteFlash = lib.Bind<NW_HidI2CBlockWriteFlashFn>("NW_HidI2CBlockWriteFlash", nullptr)) != nullptr &&
      (mNw.blockEraseFlash = lib.Bind<NW_HidI2CBlockEraseFlashFn>("NW_HidI2CBlockEraseFlash", nullptr)) != nullptr &&
      (mNw.blockStatus = lib.Bind<NW_HidI2CBlockStatusFn>("NW_HidI2CBlockStatus", nullptr)) != nullptr &&
      (mNw.blockVerify = lib.Bind<NW_CVN_HidI2CBlockVerifyFn>("NW_CVN_HidI2CBlockVerify", nullptr)) != nullptr;
  if (complete) return kOk;
  Unbind();
  return kEntryMissing;
}

void CHidlane::Unbind() {
  mLibrary.reset();
  mNw = NodewireEntries{};
}

const HidlaneSettings& CHidlane::ReadSettings() {
  // Settings are reread each time, and their speed replaces any set by SetI2CSpeed.
  mSettings = HidlaneSettings::Read(mSettingsPath);
  mSpeedIndex = mSettings.speedIndex;
  mLog.SetEnabled(mSettings.printLog);
  return mSettings;
}

int CHidlane::InitialDev() {
  if (const int bound = Bind(); bound != kOk) return bound;
  ReadSettings();
  // A second opening must not leave the first device's handle behind.
  if (mHandle != 0) {
    Close();
    mOpened = false;
  }
  if (const int chosen = ChooseAndOpen(); chosen != kOk) return chosen;
  // Speed indexes above 2 are applied as 2, so index 4 configures the same as 2. The bridge is
  // reconfigured with the cached slave and mode only when this differs from the last applied
  // speed.
  const uint8_t speed = std::min<uint8_t>(mSpeedIndex, 2);
  if (speed != mAppliedSpeed) mNw.i2cConfig(mHandle, mLastSlave, mSubAddressMode, speed);
  mAppliedSpeed = speed;
  mOpened = true;
  return kOk;
}

void CHidlane::Close() {
  // Skips the call when no handle is held or the library is unbound; mHandle 0 marks no device.
  if (mHandle != 0 && mNw.closeDevice != nullptr) mNw.closeDevice(mHandle);
  mHandle = 0;
}

int CHidlane::ReleaseDev() {
  // Resetting the cache (slave 0xFF, mode 0, not configured) makes the next transfer call
  // i2cConfig again.
  if (mOpened) {
    mOpened = false;
    mConfigured = false;
    mLastSlave = 0xFF;
    mSubAddressMode = 0;
    Close();
  }
  // Unloads the library even when no device was open.
  Unbind();
  return kOk;
}

int CHidlane::RemoveDevice() {
  // Forces the open path so ReleaseDev closes the handle whatever mOpened was.
  mOpened = true;
  return ReleaseDev();
}

int CHidlane::SetI2CSpeed(uint16_t kHz) {
  // Only 100 to 800 kHz is taken; outside that range nothing changes.
  if (kHz < 100 || kHz > 800) return kNotSupported;
  if (const int opened = OpenWhenNeeded(); opened != kOk) return opened;
  // 100 maps to 0, 400 to 2, 800 to 4, and any other value in range to 1, so 200 gives 1.
  // mSpeedIndex keeps 4 for blockVerify, but the bridge is configured with at most 2.
  mSpeedIndex = kHz == 100 ? 0 : kHz == 400 ? 2 : kHz == 800 ? 4 : 1;
  const uint8_t applied = std::min<uint8_t>(mSpeedIndex, 2);
  if (applied != mAppliedSpeed && Bound()) mNw.i2cConfig(mHandle, mLastSlave, mSubAddressMode, applied);
  mAppliedSpeed = applied;
  return kOk;
}

int CHidlane::Transfer(const TransferRule& kRule, uint8_t slave, uint16_t sub, uint8_t* pData, uint16_t length) {
  if (length > kMaxTransfer) return kRule.tooLongCode;
  if (const int opened = OpenWhenNeeded(); opened != kOk) return opened;
  // A null buffer is refused when there is data to move or the rule needs a buffer. Under
  // lengthZeroIsMissing, a zero length is refused even with a buffer. So I2CRead with length 0
  // gives kNoBuffer, while I2CWrite with a null pointer and length 0 goes through.
  if (pData == nullptr && (length != 0 || kRule.lengthZeroIsMissing)) return kNoBuffer;
  if (kRule.lengthZeroIsMissing && length == 0) return kNoBuffer;
  return ConfiguredTransfer(kRule, slave, sub, pData, length);
}

int CHidlane::ConfiguredTransfer(const TransferRule& kRule, uint8_t slave, uint16_t sub, uint8_t* pData,
                                 uint16_t length) {
  // i2cConfig is called only when the slave or mode changed or nothing is configured yet. A failed
  // call leaves the cache untouched, so the next transfer retries it.
  if (!mConfigured || mLastSlave != slave || mSubAddressMode != kRule.mode) {
    if (mNw.i2cConfig(mHandle, slave, kRule.mode, mAppliedSpeed) != 0) return kConfigFailed;
    mLastSlave = slave;
    mConfigured = true;
    mSubAddressMode = kRule.mode;
  }
  // Any nonzero library result becomes the rule's failCode; the library's own code is not
  // returned.
  const int result = kRule.write ? mNw.i2cWrite(mHandle, sub, pData, length) : mNw.i2cRead(mHandle, sub, pData, length);
  return result == 0 ? kOk : kRule.failCode;
}

int CHidlane::I2CWrite(uint8_t slave, uint8_t sub, uint16_t length, const uint8_t* pData) {
  // The shared path takes a mutable pointer; the write rule only hands it to i2cWrite.
  return Transfer({1, true, kTooLong, false, kTransferFailed}, slave, sub, const_cast<uint8_t*>(pData), length);
}

int CHidlane::I2CRead(uint8_t slave, uint8_t sub, uint16_t length, uint8_t* pData) {
  return Transfer({1, false, kTooLong, true, kTransferFailed}, slave, sub, pData, length);
}

int CHidlane::I2CWriteByte(uint8_t slave, uint8_t sub, uint8_t value) {
  // Bypasses Transfer's checks: one byte from a local variable is never too long and never null.
  if (const int opened = OpenWhenNeeded(); opened != kOk) return opened;
  return ConfiguredTransfer({1, true, kTooLong, false, kTransferFailed}, slave, sub, &value, 1);
}

int CHidlane::I2CCurrentRead(uint8_t slave, uint16_t length, uint8_t* pData) {
  // The current read uses mode 0 with sub-address 0 and its own too-long and failure codes.
  return Transfer({0, false, kCurrentReadTooLong, true, kCurrentReadFailed}, slave, 0, pData, length);
}

int CHidlane::I2CWordWrite(uint8_t slave, uint16_t sub, uint16_t length, const uint8_t* pData) {
  return Transfer({2, true, kTooLong, false, kTransferFailed}, slave, sub, const_cast<uint8_t*>(pData), length);
}

int CHidlane::I2CWordRead(uint8_t slave, uint16_t sub, uint16_t length, uint8_t* pData) {
  // Unlike I2CRead, a zero length is not refused here, so a zero-length word read with a buffer
  // reaches the library.
  return Transfer({2, false, kTooLong, false, kTransferFailed}, slave, sub, pData, length);
}

int CHidlane::UpdateScalerFwOfKqSwSign(uint32_t a1, uint32_t a2, uint32_t length, const uint8_t* pData,
                                       const KqSwSignInfo& kInfo) {
  if (const int opened = OpenWhenNeeded(); opened != kOk) return opened;
  // Checked before the erase: a missing image must not cost the device its firmware.
  if (pData == nullptr && length != 0) return kNoBuffer;
  // The erase comes before any write, so a later failure leaves the flash erased.
  if (const int r = mNw.blockEraseFlash(mHandle); r != 0) {
    mLog.Printf("HidI2CBlockEraseFlash fail, return code from pc:0x%x, error code:0x%x", r, kEraseFailed);
    return kEraseFailed;
  }
  constexpr uint32_t kBlock = 128;
  // A 64-bit counter keeps at += 128 from wrapping when length is near the 32-bit limit. For
  // example, length 300 writes 128, 128 and 44 bytes at offsets 0, 128 and 256.
  for (uint64_t at = 0; at < length; at += kBlock) {
    const auto offset = static_cast<uint32_t>(at);
    const uint32_t block = std::min(kBlock, length - offset);
    if (const int r = mNw.blockWriteFlash(mHandle, offset, pData + offset, block); r != 0) {
      mLog.Printf("HidI2CBlockWriteFlash fail, progStartAddr:0x%x, progLen:0x%x, return code from pc:0x%x, "
                  "error code:0x%x",
                  offset, block, r, kBlockWriteFailed);
      return kBlockWriteFailed;
    }
  }
  // mSpeedIndex is passed unclamped, so 800 kHz sends 4 even though the bridge was configured with
  // 2.
  if (mNw.blockVerify(mHandle, a1, mSpeedIndex, kInfo.byte0, kInfo.byte1, kInfo.word3, a2, kInfo.word1,
                      kInfo.word2) != 0) {
    mLog.Write("NW_CVN_HidI2CBlockVerify fail!");
    return kVerifyFailed;
  }
  mLog.Printf("HidI2CBlockStatus polling count:%d, polling delay time:%d", static_cast<int>(mSettings.pollingCount),
              static_cast<int>(mSettings.pollingDelayMs));
  // Bit 0x80 set means busy. Each busy read sleeps pollingDelayMs and counts one poll, and after
  // pollingCount busy reads the update fails. A pollingCount of 0 fails without reading status.
  for (uint32_t polls = 0; polls < mSettings.pollingCount;) {
    uint8_t status = 0;
    if (const int r = mNw.blockStatus(mHandle, &status); r != 0) {
      mLog.Printf("HidI2CBlockStatus fail, return code from pc:0x%x", r);
      return kStatusFailed;
    }
    if ((status & 0x80) == 0) return kOk;
    mSleeper.SleepFor(std::chrono::milliseconds(mSettings.pollingDelayMs));
    ++polls;
    mLog.Printf("HidI2CBlockStatus check status fail, status:0x%x, polling count:%d", status, static_cast<int>(polls));
  }
  return kStatusFailed;
}

int CHidlane::ListDevices(std::vector<HubDevInfo>& records) {
  // Cleared first so every failure returns an empty list; an open device is closed before listing.
  records.clear();
  if (mOpened) {
    Close();
    mOpened = false;
  }
  HubDevInfo* list = nullptr;
  uint32_t count = 0;
  // freeDeviceList is called on every path, including a failed listing where list may still be
  // null.
  if (!mNw.configLog(mSettings.printLog, 0) || !mNw.listAllDev(&list, &count)) {
    mNw.freeDeviceList(list);
    return kListFailed;
  }
  int result = kOk;
  try {
    // A null list with a nonzero count is a copy failure; null with a zero count is an empty
    // success.
    if (list == nullptr && count != 0) {
      result = kCopyFailed;
    } else {
      records.assign(list, list + count);
    }
  } catch (const std::bad_alloc&) {
    records.clear();
    result = kCopyFailed;
  }
  mNw.freeDeviceList(list);
  return result;
}

int CHidlane::ChoiceResult(bool accepted, uint32_t chosenIndex, const HubDevInfo* pRecords, uint32_t count,
                           uint32_t& instance) {
  // Cancellation is checked before range; an index past count or a null list gives
  // kChoiceOutOfRange.
  if (!accepted) return kChoiceCancelled;
  if (pRecords == nullptr || chosenIndex >= count) return kChoiceOutOfRange;
  instance = pRecords[chosenIndex].dwInstance;
  return kOk;
}

int CHidlane::ChooseAndOpen() {
  if (!mNw.configLog(mSettings.printLog, 0)) {
    mLog.Write("Config log fail!");
    return kListFailed;
  }
  uint32_t instance = 0;
  // A configured instance skips listing and choosing.
  if (mSettings.useDevInstOpenDev) {
    mLog.Printf("Use dev inst from setting:0x%x", mSettings.devInst);
    instance = mSettings.devInst;
  } else {
    // Null until listed: freeing after a failed listing frees nothing.
    HubDevInfo* list = nullptr;
    uint32_t count = 0;
    if (!mNw.listAllDev(&list, &count)) {
      mLog.Write("ListAllDevice fail");
      mNw.freeDeviceList(list);
      return kListFailed;
    }
    const int chosen = ChooseFromList(list, count, instance);
    mNw.freeDeviceList(list);
    if (chosen != kOk) return chosen;
  }
  mHandle = mNw.openHid(instance);
  if (mHandle == 0) {
    mLog.Write("Open Hid fail!");
    return kOpenFailed;
  }
  // A new handle has no slave or mode set, so the next transfer must configure it.
  mConfigured = false;
  return kOk;
}

int CHidlane::ChooseFromList(const HubDevInfo* pList, uint32_t count, uint32_t& instance) {
  // A null list is treated as empty.
  if (pList == nullptr) count = 0;
  LogListing(pList, count);
  mDeviceCount = static_cast<uint8_t>(count);
  if (count == 0) return kNoDevice;
  // A lone record is used only if it is Hid; it is neither probed nor matched by id.
  if (count == 1) {
    if (pList[0].type != Hid) return kNoDevice;
    instance = pList[0].dwInstance;
    return kOk;
  }
  // With several records, autoDetectDev selects probing over id matching.
  return mSettings.autoDetectDev ? Probe(pList, count, instance) : Match(pList, count, instance);
}

int CHidlane::Probe(const HubDevInfo* pList, uint32_t count, uint32_t& instance) {
  mLog.Printf("Auto Detect Dev Type: %s", "Hid");
  std::vector<uint32_t> answering;
  for (uint32_t i = 0; i < count; ++i) {
    const HubDevInfo& record = pList[i];
    if (record.type != Hid) continue;
    // Each Hid record is opened in turn; mConfigured is reset because the new handle has no
    // configuration.
    mHandle = mNw.openHid(record.dwInstance);
    mConfigured = false;
    if (mHandle == 0) {
      mLog.Printf("Open Dev fail, dwInstance: %d", static_cast<int>(record.dwInstance));
      continue;
    }
    // The first probe address that answers a one-byte read counts this record once, and the
    // remaining addresses are skipped.
    for (const uint8_t address : kProbeAddresses) {
      uint8_t answer = 0;
      if (ConfiguredTransfer({1, false, kTooLong, true, kTransferFailed}, address, kProbeSubAddress, &answer, 1) ==
          kOk) {
        mLog.Printf("Auto detect Dev success, dwInstance: %d, Slave: 0x%x Ack", static_cast<int>(record.dwInstance),
                    address);
        answering.push_back(i);
        instance = record.dwInstance;
        break;
      }
    }
    // Closed after every probe, so no handle stays open; ChooseAndOpen reopens the chosen
    // instance.
    Close();
  }
  mLog.Printf("Auto detect success Dev count: %d", static_cast<int>(answering.size()));
  if (answering.empty()) return kNoDevice;
  // With one answering record, instance already holds it. With several, stopIsp refuses; otherwise
  // the chooser decides among the answering records and is shown only when a view is set.
  if (answering.size() == 1) return kOk;
  if (mSettings.stopIsp) return kStoppedOnSeveral;
  DeviceChooser chooser(pList, count, answering);
  if (mChooserView != nullptr) chooser.Show(*mChooserView);
  return ChoiceResult(chooser.Accepted(), chooser.ChosenIndex(), pList, count, instance);
}

int CHidlane::Match(const HubDevInfo* pList, uint32_t count, uint32_t& instance) {
  // Counts matching Hid records first; a single match is taken at once, ignoring level, port and
  // path.
  const auto matches = std::count_if(pList, pList + count, [&](const HubDevInfo& r) { return IdsMatch(r, mSettings); });
  if (matches == 0) return kNoDevice;
  if (matches > 1 && mSettings.ignoreLevelPort) return kSeveralMatch;
  const std::string wantedPath = platform::Utf16ToUtf8(mSettings.devPath);
  mLog.Printf("Path from setting:%s", wantedPath.c_str());
  for (uint32_t i = 0; i < count; ++i) {
    const HubDevInfo& record = pList[i];
    if (!IdsMatch(record, mSettings)) continue;
    if (matches == 1) {
      instance = record.dwInstance;
      return kOk;
    }
    // With several matches, a record must share the settings' level and port, and its path must
    // begin with devPath; the first such record wins.
    if (record.level != mSettings.level || record.port != mSettings.port) continue;
    mLog.Write("Hid same pid,pid,level,port compare Path Info");
    const std::u16string path = platform::Utf16FromField(record.path, kHubTextUnits);
    mLog.Printf("Current path:%s", platform::Utf16ToUtf8(path).c_str());
    if (path.compare(0, mSettings.devPath.size(), mSettings.devPath) == 0) {
      mLog.Write("Hid Compare Path Info Success!");
      instance = record.dwInstance;
      return kOk;
    }
  }
  return kNoDevice;
}

void CHidlane::LogListing(const HubDevInfo* pList, uint32_t count) const {
  // Logs the count in hex, then each record's fields converted from their fixed UTF-16 fields.
  mLog.Printf("Get Dev count from API ListAllDevice: 0x%x", count);
  for (uint32_t i = 0; i < count; ++i) {
    const HubDevInfo& r = pList[i];
    const char* name = TypeName(r.type);
    mLog.Printf("%s Index: %d, %s dwInstance: 0x%x, Dev Type: 0x%x", name, static_cast<int>(i), name, r.dwInstance,
                r.type);
    mLog.Printf("%s hwID: %s, %s Path: %s", name, Text(r.hwID, kHubTextUnits).c_str(), name,
                Text(r.path, kHubTextUnits).c_str());
    mLog.Printf("%s PID: %s, %s VID: %s", name, Text(r.pid, kHubIdUnits).c_str(), name,
                Text(r.vid, kHubIdUnits).c_str());
    mLog.Printf("%s Level: %d, %s Port: %d", name, static_cast<int>(r.level), name, static_cast<int>(r.port));
  }
}

}  // namespace linkpost
