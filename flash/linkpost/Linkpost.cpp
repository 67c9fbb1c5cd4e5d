// libLinkpost.so: the communication plug-in with id 20 that the ISP plug-in loads from its
// folder. It carries I2C over the HID interface of a monitor's hub through Nodewire,
// loaded from "Hidlane/libNodewire.so" below Linkpost's own folder. 60 export names share
// 26 bodies; all state is the one CHidlane of the process.

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>

#include "CHidlane.h"
#include "DialogHost.h"
#include "HeadlessViews.h"
#include "LinkpostCodes.h"
#include "OptionDialog.h"
#include "WindowedChooserView.h"
#include "clock/SystemClock.h"
#include "module/ModuleFolder.h"
#include "text/TextConvert.h"

// C linkage keeps the names unmangled and default visibility keeps them exported, so the ISP
// plug-in can find them by name.
#define LINKPOST_EXPORT extern "C" __attribute__((visibility("default")))
// Declares another exported name for a body already defined in this file; the body name is
// stringized into the alias attribute, so it must be the exact C symbol.
#define LINKPOST_ALIAS(name, body) LINKPOST_EXPORT int name() __attribute__((alias(#body)));

using linkpost::CHidlane;

namespace {

// The name GetCommName copies out.
constexpr const char16_t kCommName[] = u"Hidlane";

// Drops the last path component: "/a/b" gives "/a", while "/b" and a name without a slash give
// "/".
std::string ParentFolder(const std::string& kFolder) {
  const size_t slash = kFolder.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : kFolder.substr(0, slash);
}

// readlink adds no terminator, so the returned length bounds the string; on failure the folder is
// empty and the settings path below becomes "/Setting.ini".
std::string HostProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return {};
  return ParentFolder(std::string(path, static_cast<size_t>(length)));
}

// The library's application object: the state, with the paths set once when it is made.
struct CCommHidlaneApp {
  CHidlane hidlane;
  linkpost::DialogHost dialogs;
  linkpost::WindowedChooserView chooserView;

  // Members are built in declaration order, so hidlane's log exists before dialogs keeps a
  // reference to it, and dialogs exists before chooserView; the system clock serves as both clock
  // and sleeper.
  CCommHidlaneApp()
      : hidlane(ORBIS_THIS_MODULE_FOLDER() + "/Hidlane/libNodewire.so", platform::SystemClock::Instance(),
                platform::SystemClock::Instance()),
        dialogs(ORBIS_THIS_MODULE_FOLDER() + "/" + linkpost::kDialogsLibrary, hidlane.Log()),
        chooserView(dialogs) {
    InitInstance();
  }

  void InitInstance() {
    // Settings sit next to the host executable, the log one folder above this library's folder.
    hidlane.SetSettingsPath(HostProgramFolder() + "/Setting.ini");
    hidlane.SetLogPath(ParentFolder(ORBIS_THIS_MODULE_FOLDER()) + "/IspLog.txt");
    hidlane.SetChooserView(&chooserView);
  }
};

// Built on the first export call that needs state; C++ runs this construction once even when first
// calls race.
CCommHidlaneApp& App() {
  static CCommHidlaneApp app;
  return app;
}

CHidlane& State() { return App().hidlane; }

}  // namespace

LINKPOST_EXPORT int InitialDev() { return State().InitialDev(); }
LINKPOST_EXPORT int ReleaseDev() { return State().ReleaseDev(); }
LINKPOST_EXPORT int RemoveDevice() { return State().RemoveDevice(); }
// Answers without touching State, so it does not build the application object.
LINKPOST_EXPORT int GetCommID() { return linkpost::kCommId; }

// size counts char16_t units with the terminator: 0 writes nothing, 4 gives "Hid", and 8 or more
// gives the full seven-letter name.
LINKPOST_EXPORT int GetCommName(char16_t* pBuffer, uint16_t size) {
  if (size == 0) return linkpost::kOk;
  if (pBuffer == nullptr) return linkpost::kNoBuffer;
  const std::u16string name(kCommName);
  const size_t count = std::min<size_t>(name.size(), size - 1u);
  name.copy(pBuffer, count);
  pBuffer[count] = 0;
  return linkpost::kOk;
}

LINKPOST_EXPORT int GetI2CPageLength() { return linkpost::kPageLength; }
// The uint8_t count comes back widened, so it is 0 to 255.
LINKPOST_EXPORT int GetDeviceCount() { return State().DeviceCount(); }
LINKPOST_EXPORT int GetI2CSpeed() { return State().SpeedIndex(); }
LINKPOST_EXPORT int SetI2CSpeed(uint16_t kHz) { return State().SetI2CSpeed(kHz); }

LINKPOST_EXPORT int I2CWrite(uint8_t slave, uint8_t sub, uint16_t length, const uint8_t* pData) {
  return State().I2CWrite(slave, sub, length, pData);
}
LINKPOST_EXPORT int I2CRead(uint8_t slave, uint8_t sub, uint16_t length, uint8_t* pData) {
  return State().I2CRead(slave, sub, length, pData);
}
LINKPOST_EXPORT int I2CWriteByte(uint8_t slave, uint8_t sub, uint8_t value) {
  return State().I2CWriteByte(slave, sub, value);
}
LINKPOST_EXPORT int I2CCurrentRead(uint8_t slave, uint16_t length, uint8_t* pData) {
  return State().I2CCurrentRead(slave, length, pData);
}
LINKPOST_EXPORT int I2CWordWrite(uint8_t slave, uint16_t sub, uint16_t length, const uint8_t* pData) {
  return State().I2CWordWrite(slave, sub, length, pData);
}
LINKPOST_EXPORT int I2CWordRead(uint8_t slave, uint16_t sub, uint16_t length, uint8_t* pData) {
  return State().I2CWordRead(slave, sub, length, pData);
}
// sub1 is the high byte: 0x12 and 0x34 make the 16-bit sub-address 0x1234 for the word transfer.
LINKPOST_EXPORT int I2C2SubWrite(uint8_t slave, uint8_t sub1, uint8_t sub2, uint16_t length, const uint8_t* pData) {
  return State().I2CWordWrite(slave, static_cast<uint16_t>(sub1 * 256 + sub2), length, pData);
}
LINKPOST_EXPORT int I2C2SubRead(uint8_t slave, uint8_t sub1, uint8_t sub2, uint16_t length, uint8_t* pData) {
  return State().I2CWordRead(slave, static_cast<uint16_t>(sub1 * 256 + sub2), length, pData);
}

LINKPOST_EXPORT int UpdateScalerFwOfKqSwSign(uint32_t a1, uint32_t a2, uint32_t length, const uint8_t* pData,
                                             linkpost::KqSwSignInfo info) {
  return State().UpdateScalerFwOfKqSwSign(a1, a2, length, pData, info);
}

// When no window can be had or the window fails, the same dialog runs against the headless view,
// which cancels, so the settings stay as they are; the export always answers kOk.
LINKPOST_EXPORT int AdjustOption() {
  const auto show = [](linkpost::OptionDialogView& view) { linkpost::OptionDialog(State(), view).Show(); };
  if (!App().dialogs.ShowOption(show)) {
    linkpost::HeadlessOptionView view;
    show(view);
  }
  return linkpost::kOk;
}

LINKPOST_EXPORT int SetSettingFilePath(const char16_t* pPath) {
  // A null path is ignored and the current one stays.
  if (pPath != nullptr) State().SetSettingsPath(platform::Utf16ToUtf8(pPath));
  return linkpost::kOk;
}

LINKPOST_EXPORT int SetCmdLine(const char16_t* pLine) {
  // A null line is stored as an empty one.
  State().SetCmdLine(pLine != nullptr ? std::u16string(pLine) : std::u16string());
  return linkpost::kOk;
}

// Fixed answers; neither reads any state.
LINKPOST_EXPORT int NeedSetMcuDefault() { return 1; }
LINKPOST_EXPORT int GetWaitingMode() { return 1; }

// NativeWrite shares this body; the handle is ignored and only length picks the code.
LINKPOST_EXPORT int NativeRead(intptr_t, uint16_t length) {
  return length != 0 ? linkpost::kCurrentReadTooLong : linkpost::kNotSupported;
}
LINKPOST_EXPORT int NativeWrite(intptr_t, uint16_t) __attribute__((alias("NativeRead")));

// Shared by the three aliases below, each answering kOk without touching state.
LINKPOST_EXPORT int CompleteIspFlowInISPBoard() { return linkpost::kOk; }
LINKPOST_ALIAS(GetDeviceHandler, CompleteIspFlowInISPBoard)
LINKPOST_ALIAS(GetNativePageLength, CompleteIspFlowInISPBoard)
LINKPOST_ALIAS(GetSMBUSDataType, CompleteIspFlowInISPBoard)

// Whatever these are given, they answer "not supported".
LINKPOST_EXPORT int AuxSnifferStart() { return linkpost::kNotSupported; }
LINKPOST_ALIAS(BankErase, AuxSnifferStart)
LINKPOST_ALIAS(ConfigProgramFlash, AuxSnifferStart)
LINKPOST_ALIAS(DebugMessageEnd, AuxSnifferStart)
LINKPOST_ALIAS(DebugMessageEventFinish, AuxSnifferStart)
LINKPOST_ALIAS(DebugMessageEventStart, AuxSnifferStart)
LINKPOST_ALIAS(DebugMessageGetString, AuxSnifferStart)
LINKPOST_ALIAS(DebugMessageGetValue, AuxSnifferStart)
LINKPOST_ALIAS(DebugMessageStart, AuxSnifferStart)
LINKPOST_ALIAS(GetAuxSnifferConfigPara, AuxSnifferStart)
LINKPOST_ALIAS(GetFTDIGetAckStatus, AuxSnifferStart)
LINKPOST_ALIAS(GetUsbDevicePath, AuxSnifferStart)
LINKPOST_ALIAS(I2CReadSegment, AuxSnifferStart)
LINKPOST_ALIAS(I2CWriteSegment, AuxSnifferStart)
LINKPOST_ALIAS(IspEnable, AuxSnifferStart)
LINKPOST_ALIAS(ReadAuxSniffer, AuxSnifferStart)
LINKPOST_ALIAS(ReadFlashData, AuxSnifferStart)
LINKPOST_ALIAS(ResetFirmware, AuxSnifferStart)
LINKPOST_ALIAS(SectorErase, AuxSnifferStart)
LINKPOST_ALIAS(SelectUsbByDevicePath, AuxSnifferStart)
LINKPOST_ALIAS(SelectUsbByIndex, AuxSnifferStart)
LINKPOST_ALIAS(SetAuxMode, AuxSnifferStart)
LINKPOST_ALIAS(SetFTDIGetAck, AuxSnifferStart)
LINKPOST_ALIAS(SetNewCorvaneUSBMode, AuxSnifferStart)
LINKPOST_ALIAS(SetSMBUSDataType, AuxSnifferStart)
LINKPOST_ALIAS(SetWaitingMode, AuxSnifferStart)
LINKPOST_ALIAS(TypeCUsbReadReg, AuxSnifferStart)
LINKPOST_ALIAS(TypeCUsbReadSysDevice, AuxSnifferStart)
LINKPOST_ALIAS(TypeCUsbWriteReg, AuxSnifferStart)
LINKPOST_ALIAS(TypeCUsbWriteSysDevice, AuxSnifferStart)
LINKPOST_ALIAS(WriteFlashData, AuxSnifferStart)
