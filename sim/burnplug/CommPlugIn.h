#pragma once

// The communication plug-in that the ISP plug-in loads from its own folder by the id
// "enumCommID" in section "Communication" of its settings file: 6 libWirepost.so,
// 20 libLinkpost.so. It is bound for one call and unloaded with this object.

#include <memory>
#include <string>

#include "burnplug/CommPlugInApi.h"
#include "burnplug/ScalerFlashWriter.h"
#include "module/SharedLibrary.h"

namespace simburnplug {

class CommPlugIn : public I2cLink {
 public:
  // The library file of a communication id; empty for an unknown id.
  static std::string FileOf(long commId);

  // Reads the id from kSettingsFile, loads its plug-in from kFolder, checks that it
  // answers that id, hands it the settings file and opens the device. 0, kNoCommPlugIn
  // (no or unknown id, missing library or export, another id), or the plug-in's code.
  int Open(const std::string& kFolder, const std::u16string& kSettingsFile);
  long CommId() const { return mCommId; }

  ~CommPlugIn() override;

  int Write(uint8_t slave, uint8_t sub, const uint8_t* pData, uint16_t length) override;
  int WriteWord(uint8_t slave, uint16_t sub, const uint8_t* pData, uint16_t length) override;

 private:
  std::unique_ptr<platform::SharedLibrary> mLibrary;
  long mCommId = -1;
  bool mOpened = false;
  ReleaseDevFn mReleaseDev = nullptr;
  CommI2CWriteFn mWrite = nullptr;
  CommI2C2SubWriteFn mWriteWord = nullptr;
};

}  // namespace simburnplug
