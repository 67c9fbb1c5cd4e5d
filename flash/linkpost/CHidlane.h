#pragma once

// Linkpost's module state and everything behind its exports: the Nodewire binding, the
// choice and opening of the HID device, I2C transfers with the configuration cache, the
// speed table and the block firmware write. One caller at a time; results are 0 or a code
// of LinkpostCodes.h.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DeviceChooser.h"
#include "HidlaneSettings.h"
#include "IspLog.h"
#include "LinkpostCodes.h"
#include "NodewireApi.h"
#include "clock/Clock.h"
#include "clock/Sleeper.h"
#include "module/SharedLibrary.h"

namespace linkpost {

class CHidlane {
 public:
  // The slave addresses probing tries, in order, and the register it reads.
  static constexpr uint8_t kProbeAddresses[] = {0x94, 0x64, 0x54, 0xFC, 0x98, 0x9C, 0x90};
  static constexpr uint8_t kProbeSubAddress = 0x6F;
  static constexpr size_t kMaxSettingsPath = 259;

  // kHubLibrary: absolute path of Nodewire. The clock stamps log lines; the sleeper waits
  // between status polls.
  CHidlane(std::string kHubLibrary, const platform::Clock& kClock, platform::Sleeper& sleeper);
  virtual ~CHidlane();
  CHidlane(const CHidlane&) = delete;
  CHidlane& operator=(const CHidlane&) = delete;

  // A path of more than kMaxSettingsPath characters is refused; the previous path stays.
  void SetSettingsPath(const std::string& kPath);
  const std::string& SettingsPath() const { return mSettingsPath; }
  void SetLogPath(std::string path) { mLog.SetPath(std::move(path)); }
  const IspLog& Log() const { return mLog; }
  // The view of the chooser that probing opens; none cancels.
  void SetChooserView(DeviceChooserView* pView) { mChooserView = pView; }
  void SetCmdLine(std::u16string line) { mCmdLine = std::move(line); }

  // Binding: nothing when bound; kLoadFailed, kEntryMissing (unbound again).
  int Bind();
  void Unbind();
  bool Bound() const { return mLibrary != nullptr; }

  // Reads the settings; the speed index and the log switch follow them.
  const HidlaneSettings& ReadSettings();
  const HidlaneSettings& Settings() const { return mSettings; }

  int InitialDev();
  int ReleaseDev();    // only when opened
  int RemoveDevice();  // whether opened or not
  bool Opened() const { return mOpened; }

  uint8_t DeviceCount() const { return mDeviceCount; }
  uint8_t SpeedIndex() const { return mSpeedIndex; }
  int SetI2CSpeed(uint16_t kHz);

  int I2CWrite(uint8_t slave, uint8_t sub, uint16_t length, const uint8_t* pData);
  int I2CRead(uint8_t slave, uint8_t sub, uint16_t length, uint8_t* pData);
  int I2CWriteByte(uint8_t slave, uint8_t sub, uint8_t value);
  int I2CCurrentRead(uint8_t slave, uint16_t length, uint8_t* pData);
  int I2CWordWrite(uint8_t slave, uint16_t sub, uint16_t length, const uint8_t* pData);
  int I2CWordRead(uint8_t slave, uint16_t sub, uint16_t length, uint8_t* pData);

  int UpdateScalerFwOfKqSwSign(uint32_t a1, uint32_t a2, uint32_t length, const uint8_t* pData,
                               const KqSwSignInfo& kInfo);

  // The option dialog's listing: closes an opened device, then copies the listed records.
  // Needs the binding. kListFailed or kCopyFailed.
  int ListDevices(std::vector<HubDevInfo>& records);

  // What a chooser outcome gives: the chosen record's instance, kChoiceOutOfRange or
  // kChoiceCancelled.
  static int ChoiceResult(bool accepted, uint32_t chosenIndex, const HubDevInfo* pRecords, uint32_t count,
                          uint32_t& instance);

  // The type names of the device listing ("BB", "U2Hub", "U3Hub", "Hid"); empty for others.
  static const char* TypeName(uint32_t type);

 private:
  struct TransferRule;
  int Transfer(const TransferRule& kRule, uint8_t slave, uint16_t sub, uint8_t* pData, uint16_t length);
  // Steps after the opening: configuration cache, then the transfer.
  int ConfiguredTransfer(const TransferRule& kRule, uint8_t slave, uint16_t sub, uint8_t* pData, uint16_t length);
  int OpenWhenNeeded() { return mOpened ? kOk : InitialDev(); }
  void Close();

  int ChooseAndOpen();
  int ChooseFromList(const HubDevInfo* pList, uint32_t count, uint32_t& instance);
  int Probe(const HubDevInfo* pList, uint32_t count, uint32_t& instance);
  int Match(const HubDevInfo* pList, uint32_t count, uint32_t& instance);
  void LogListing(const HubDevInfo* pList, uint32_t count) const;

  std::string mHubLibraryPath;
  platform::Sleeper& mSleeper;
  IspLog mLog;
  std::string mSettingsPath;
  HidlaneSettings mSettings;
  DeviceChooserView* mChooserView = nullptr;
  std::u16string mCmdLine;  // kept; nothing reads it

  std::unique_ptr<platform::SharedLibrary> mLibrary;
  NodewireEntries mNw;
  HubHandle mHandle = 0;
  bool mOpened = false;
  bool mConfigured = false;
  uint8_t mLastSlave = 0xFF;
  uint8_t mSubAddressMode = 1;
  uint8_t mAppliedSpeed = 1;
  uint8_t mDeviceCount = 0;
  uint8_t mSpeedIndex = 1;
};

}  // namespace linkpost
