/*
 * Tests the exported C functions of libLinkpost.so by loading a copy from a private install folder
 * through LinkpostLibrary, which writes a desk file there, points ORBIS_SIM_DESK at it, binds
 * exports by name and calls ReleaseDev before unloading. Parameterised suites check exports that
 * must return fixed values and how GetCommName fills buffers of several sizes. Single tests cover
 * AdjustOption without a display, refusals of bad arguments, I2C writes landing in s1.bin and a
 * firmware update whose record is passed by value. Every test builds its own LinkpostLibrary, so
 * the folder and the variable live only as long as that test.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "ChipgateHarness.h"
#include "HidlaneHarness.h"
#include "NodewireApi.h"
#include "module/SharedLibrary.h"
#include "testsupport/InstallFolder.h"

namespace {

// libLinkpost.so in PlugIn/ of a private install folder, with or without Nodewire below it.
class LinkpostLibrary {
 public:
  // Steps run in order: copy the plug-in, optionally Nodewire, write the desk file, set the
  // variable, then open the library, so the variable is in place before any export runs. A desk
  // file that cannot be written or a library that fails to open throws runtime_error, the latter
  // with the text Open reported.
  explicit LinkpostLibrary(bool withNodewire) : mFolder(BuildBinDir()) {
    mFolder.Copy("PlugIn/libLinkpost.so");
    if (withNodewire) mFolder.Copy(HidlaneHarness::kNodewire);
    if (!HidlaneHarness::DefaultDesk().Write(mFolder.Dir() + "desk.json")) throw std::runtime_error("no desk");
    ::setenv("ORBIS_SIM_DESK", (mFolder.Dir() + "desk.json").c_str(), 1);
    std::string error;
    mLibrary = platform::SharedLibrary::Open(mFolder.Dir() + "PlugIn/libLinkpost.so", &error);
    if (!mLibrary) throw std::runtime_error(error);
  }
  ~LinkpostLibrary() {
    // ReleaseDev is called while the library is still mapped, and only if it is exported; the
    // library is unloaded before the variable is removed.
    if (auto release = Bind<int (*)()>("ReleaseDev")) release();
    mLibrary.reset();
    ::unsetenv("ORBIS_SIM_DESK");
  }

  template <typename Function>
  Function Bind(const char* pName) const {
    // No error text is asked for; Call treats a null result as a missing export.
    return mLibrary->Bind<Function>(pName, nullptr);
  }
  // Binds an export taking no arguments and returns its int result; a missing export throws
  // instead of calling through null.
  int Call(const char* pName) const {
    const auto function = Bind<int (*)()>(pName);
    if (function == nullptr) throw std::runtime_error(std::string("missing export ") + pName);
    return function();
  }
  // Points Linkpost at Setting.ini of the folder, holding kLines in its section.
  void Settings(const std::string& kLines) const {
    // The written file always begins with the [Linkpost] section header, so kLines holds only
    // key=value lines.
    const std::string path = mFolder.Write("Setting.ini", "[Linkpost]\n" + kLines);
    // Each byte of the path becomes one char16_t unit, since the export takes a UTF-16 path.
    const std::u16string wide(path.begin(), path.end());
    Bind<int (*)(const char16_t*)>("SetSettingFilePath")(wide.c_str());
  }
  const testsupport::InstallFolder& Folder() const { return mFolder; }
  // Copies the dialog library into PlugIn/ and returns its path, so a test can check whether the
  // process has loaded it.
  std::string CopyDialogs() const { return mFolder.Copy("PlugIn/libLinkpostDialogs.so"); }

 private:
  testsupport::InstallFolder mFolder;
  std::unique_ptr<platform::SharedLibrary> mLibrary;
};

// An export taking no arguments and the int it must return.
struct ConstantCase {
  const char* name;
  int expected;
};

class ExportConstantTest : public ::testing::TestWithParam<ConstantCase> {};

TEST_P(ExportConstantTest, AnswersItsFixedValue) {
  // A fresh library without Nodewire per case; the table's InitialDev case relies on that.
  LinkpostLibrary library(false);
  EXPECT_EQ(library.Call(GetParam().name), GetParam().expected);
}

const ConstantCase kConstantCases[] = {
    {"GetCommID", 20}, {"GetI2CPageLength", 64}, {"NeedSetMcuDefault", 1}, {"GetWaitingMode", 1},
    {"CompleteIspFlowInISPBoard", 0}, {"GetDeviceHandler", 0}, {"GetNativePageLength", 0}, {"GetSMBUSDataType", 0},
    {"GetDeviceCount", 0}, {"GetI2CSpeed", 1}, {"AdjustOption", 0}, {"ReleaseDev", 0}, {"RemoveDevice", 0},
    {"AuxSnifferStart", 0x4C00}, {"BankErase", 0x4C00}, {"ConfigProgramFlash", 0x4C00},
    {"DebugMessageEnd", 0x4C00}, {"DebugMessageEventFinish", 0x4C00}, {"DebugMessageEventStart", 0x4C00},
    {"DebugMessageGetString", 0x4C00}, {"DebugMessageGetValue", 0x4C00}, {"DebugMessageStart", 0x4C00},
    {"GetAuxSnifferConfigPara", 0x4C00}, {"GetFTDIGetAckStatus", 0x4C00}, {"GetUsbDevicePath", 0x4C00},
    {"I2CReadSegment", 0x4C00}, {"I2CWriteSegment", 0x4C00}, {"IspEnable", 0x4C00}, {"ReadAuxSniffer", 0x4C00},
    {"ReadFlashData", 0x4C00}, {"ResetFirmware", 0x4C00}, {"SectorErase", 0x4C00},
    {"SelectUsbByDevicePath", 0x4C00}, {"SelectUsbByIndex", 0x4C00}, {"SetAuxMode", 0x4C00},
    {"SetFTDIGetAck", 0x4C00}, {"SetNewCorvaneUSBMode", 0x4C00}, {"SetSMBUSDataType", 0x4C00},
    {"SetWaitingMode", 0x4C00}, {"TypeCUsbReadReg", 0x4C00}, {"TypeCUsbReadSysDevice", 0x4C00},
    {"TypeCUsbWriteReg", 0x4C00}, {"TypeCUsbWriteSysDevice", 0x4C00}, {"WriteFlashData", 0x4C00},
    // Without Nodewire below its folder the device cannot be opened.
    {"InitialDev", 0x4C02},
};

// Each case is named after its export, so names in the table must be unique and valid test names.
INSTANTIATE_TEST_SUITE_P(Linkpost, ExportConstantTest, ::testing::ValuesIn(kConstantCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
  const char* name;
  uint16_t size;
  // A size and the text GetCommName must leave in a 16-unit buffer.
  std::u16string expected;  // the buffer afterwards, up to its first terminator
};

class CommNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CommNameTest, CopiesWhatFits) {
  LinkpostLibrary library(false);
  char16_t buffer[16];
  // Prefilling with '#' and terminating at index 15 makes untouched units visible and keeps the
  // read-back string bounded.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  buffer[15] = 0;
  const auto getName = library.Bind<int (*)(char16_t*, uint16_t)>("GetCommName");
  // The expected texts show that at most size-1 units are copied plus a terminator: size 4 gives
  // "Hid", 7 gives "Hidlan", 8 fits all of "Hidlane", and size 0 leaves all fifteen '#' untouched.
  EXPECT_EQ(getName(buffer, GetParam().size), 0);
  EXPECT_EQ(std::u16string(buffer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Linkpost, CommNameTest,
                         ::testing::Values(NameCase{"Zero", 0, u"###############"}, NameCase{"One", 1, u""},
                                           NameCase{"Four", 4, u"Hid"}, NameCase{"Seven", 7, u"Hidlan"},
                                           NameCase{"Eight", 8, u"Hidlane"}, NameCase{"Fifteen", 15, u"Hidlane"}),
                         [](const auto& info) { return std::string(info.param.name); });

// RTLD_NOLOAD returns a handle only for a library already in the process and never loads it; the
// dlclose balances the reference that a successful call takes.
bool Loaded(const std::string& kLibrary) {
  void* pHandle = ::dlopen(kLibrary.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (pHandle != nullptr) ::dlclose(pHandle);
  return pHandle != nullptr;
}

// A host without a display pays nothing for the dialogs' windows: AdjustOption answers
// headless without loading the dialog library or Qt.
TEST(LinkpostExportTest, WithoutADisplayTheOptionDialogLoadsNoWidgets) {
  // Both display variables are saved and removed so the library sees no display; a variable that
  // was unset before stays unset afterwards.
  std::optional<std::string> saved[2];
  const char* const kNames[2] = {"DISPLAY", "WAYLAND_DISPLAY"};
  for (int i = 0; i < 2; ++i) {
    if (const char* pValue = std::getenv(kNames[i])) saved[i] = pValue;
    ::unsetenv(kNames[i]);
  }
  {
    // Scoped so the library is unloaded before the display variables come back.
    LinkpostLibrary linkpost(true);
    // The dialog library is present beside the plug-in, so its absence from the process shows it
    // was not loaded rather than missing.
    const std::string kDialogs = linkpost.CopyDialogs();
    linkpost.Settings("bStopIsp=0\n");
    EXPECT_EQ(linkpost.Call("AdjustOption"), 0);
    EXPECT_FALSE(Loaded(kDialogs));
    EXPECT_FALSE(Loaded("libQt6Widgets.so.6"));
    // AdjustOption must leave Setting.ini exactly as written.
    EXPECT_EQ(linkpost.Folder().Read("Setting.ini"), "[Linkpost]\nbStopIsp=0\n");
  }
  for (int i = 0; i < 2; ++i) {
    if (saved[i]) ::setenv(kNames[i], saved[i]->c_str(), 1);
  }
}

TEST(LinkpostExportTest, CommNameWithoutBufferIsRefused) {
  LinkpostLibrary library(false);
  // A null buffer is answered with 0x4C05 even though the size is nonzero.
  EXPECT_EQ(library.Bind<int (*)(char16_t*, uint16_t)>("GetCommName")(nullptr, 8), 0x4C05);
}

TEST(LinkpostExportTest, NativeTransfersRefuseALength) {
  LinkpostLibrary library(false);
  for (const char* name : {"NativeRead", "NativeWrite"}) {
    // Both exports are called with handle 0: a length of 0 must give 0x4C00, a length of 1 must
    // give 7.
    const auto native = library.Bind<int (*)(intptr_t, uint16_t)>(name);
    EXPECT_EQ(native(0, 0), 0x4C00) << name;
    EXPECT_EQ(native(0, 1), 7) << name;
  }
}

TEST(LinkpostExportTest, SubAddressPairsFormOneWordAndTheHubLibraryComesFromHidlane) {
  LinkpostLibrary library(true);
  // Opens the device by instance 11 from the settings; the log check below expects it written in
  // hex as 0xb.
  library.Settings("bUseDevInstOpenDev=1\nulDevInst=11\n");
  // An empty s1.bin is created first, so its length afterwards comes only from the writes below.
  library.Folder().Write("s1.bin", "");
  const uint8_t bank = 0;
  const uint8_t data[4] = {1, 2, 3, 4};
  // Writes one byte, 0, to address 0x94 before the sub-address write to 0x96.
  EXPECT_EQ(library.Bind<int (*)(uint8_t, uint8_t, uint16_t, const uint8_t*)>("I2CWrite")(0x94, 0x20, 1, &bank), 0);
  const auto subWrite = library.Bind<int (*)(uint8_t, uint8_t, uint8_t, uint16_t, const uint8_t*)>("I2C2SubWrite");
  // The two sub-address bytes 0x01 and 0x02 must combine to the word 0x0102 that I2CWordRead uses
  // below.
  EXPECT_EQ(subWrite(0x96, 0x01, 0x02, 4, data), 0);
  uint8_t back[4] = {};
  const auto wordRead = library.Bind<int (*)(uint8_t, uint16_t, uint16_t, uint8_t*)>("I2CWordRead");
  EXPECT_EQ(wordRead(0x96, 0x0102, 4, back), 0);
  EXPECT_TRUE(std::equal(std::begin(data), std::end(data), std::begin(back)));
  // The data must sit at offset 0x102 (258) and end the file, so s1.bin must be 262 bytes long.
  EXPECT_EQ(library.Folder().Read("s1.bin").substr(0x102), std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(library.Call("GetDeviceCount"), 0);  // opened by instance: nothing listed
  // The log lies beside the plug-in folder.
  EXPECT_NE(library.Folder().Read("IspLog.txt").find("] Use dev inst from setting:0xb\r\n"), std::string::npos);
}

// Passes a default-constructed KqSwSignInfo by value; the 200-byte image must become the whole of
// s1.bin.
TEST(LinkpostExportTest, BlockFirmwareWriteTakesItsRecordByValue) {
  LinkpostLibrary library(true);
  library.Settings("bUseDevInstOpenDev=1\nulDevInst=11\n");
  const std::string image(200, 'x');
  const auto update =
      library.Bind<int (*)(uint32_t, uint32_t, uint32_t, const uint8_t*, linkpost::KqSwSignInfo)>(
          "UpdateScalerFwOfKqSwSign");
  EXPECT_EQ(update(1, 2, 200, reinterpret_cast<const uint8_t*>(image.data()), {}), 0);
  EXPECT_EQ(library.Folder().Read("s1.bin"), image);
}

}  // namespace
