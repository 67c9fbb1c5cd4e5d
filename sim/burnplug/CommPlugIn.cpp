/*
 * Loads the communication plug-in for the settings file's enumCommID, binds its six exports and
 * opens the device. Writes are then forwarded to it until destruction releases the device. Open
 * must succeed before Write or WriteWord do anything; otherwise they return kNoCommPlugIn.
 */
#include "burnplug/CommPlugIn.h"

#include "ini/PrivateProfile.h"
#include "text/TextConvert.h"

namespace simburnplug {

std::string CommPlugIn::FileOf(long commId) {
  switch (commId) {
    case 6: return "libWirepost.so";
    case 20: return "libLinkpost.so";
    default: return {};
  }
}

int CommPlugIn::Open(const std::string& kFolder, const std::u16string& kSettingsFile) {
  const std::string settings = platform::Utf16ToUtf8(kSettingsFile);
  // With no settings file or no enumCommID the id stays -1. FileOf maps -1 to no file, so Open
  // returns kNoCommPlugIn.
  mCommId = settings.empty() ? -1 : static_cast<long>(platform::PrivateProfile::ReadInt(
                                        settings, "Communication", "enumCommID", -1));
  const std::string file = FileOf(mCommId);
  if (file.empty() || kFolder.empty()) return kNoCommPlugIn;
  mLibrary = platform::SharedLibrary::Open(kFolder + "/" + file, nullptr);
  if (!mLibrary) return kNoCommPlugIn;
  const auto getCommId = mLibrary->Bind<GetCommIDFn>("GetCommID", nullptr);
  const auto setSettings = mLibrary->Bind<SetSettingFilePathFn>("SetSettingFilePath", nullptr);
  const auto initialDev = mLibrary->Bind<InitialDevFn>("InitialDev", nullptr);
  mReleaseDev = mLibrary->Bind<ReleaseDevFn>("ReleaseDev", nullptr);
  mWrite = mLibrary->Bind<CommI2CWriteFn>("I2CWrite", nullptr);
  mWriteWord = mLibrary->Bind<CommI2C2SubWriteFn>("I2C2SubWrite", nullptr);
  // The library must also report the same id it was chosen for. For example, a file found for id 6
  // that answers 20 is refused and unloaded.
  if (getCommId == nullptr || setSettings == nullptr || initialDev == nullptr || mReleaseDev == nullptr ||
      mWrite == nullptr || mWriteWord == nullptr || getCommId() != mCommId) {
    // mReleaseDev is cleared before the library is unloaded so that no pointer into it survives.
    mReleaseDev = nullptr;
    mLibrary.reset();
    return kNoCommPlugIn;
  }
  setSettings(kSettingsFile.c_str());
  const int result = initialDev();
  // Only a zero from InitialDev marks the device open. The destructor calls ReleaseDev just in
  // that case, while a failure code is returned unchanged.
  mOpened = result == 0;
  return result;
}

CommPlugIn::~CommPlugIn() {
  if (mOpened && mReleaseDev != nullptr) mReleaseDev();
}

int CommPlugIn::Write(uint8_t slave, uint8_t sub, const uint8_t* pData, uint16_t length) {
  if (!mOpened) return kNoCommPlugIn;
  // The plug-in takes the length before the data pointer.
  return mWrite(slave, sub, length, pData);
}

int CommPlugIn::WriteWord(uint8_t slave, uint16_t sub, const uint8_t* pData, uint16_t length) {
  if (!mOpened) return kNoCommPlugIn;
  // The 16-bit sub-address is split high byte first: 0x1234 becomes 0x12 and 0x34.
  return mWriteWord(slave, static_cast<uint8_t>(sub >> 8), static_cast<uint8_t>(sub & 0xFF), length, pData);
}

}  // namespace simburnplug
