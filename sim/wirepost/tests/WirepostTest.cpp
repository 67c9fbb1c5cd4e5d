/*
 * Loads the built Wirepost plug-in from a copy in a private install folder, binds each of its
 * exports, and drives them against a desk written in the fixture's constructor. The desk holds two
 * USB2 hubs with the same ids and a HID device, so the settings file alone decides which hub
 * InitialDev opens. The tests check how the plug-in names itself, which settings find exactly one
 * hub, and that I2C transfers reach the monitor and scaler behind the first hub.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "burnplug/CommPlugInApi.h"
#include "chipgate/HubDevInfo.h"
#include "desk/DeskBuilder.h"
#include "desk/DeskFile.h"
#include "module/SharedLibrary.h"
#include "testsupport/InstallFolder.h"
#include "text/TextConvert.h"

namespace {

using GetCommNameFn = int (*)(char16_t*, uint16_t);
using GetI2CPageLengthFn = int (*)();

// These must equal the codes in Wirepost.cpp, since the tests compare the plug-in's results
// against them.
constexpr int kNoDevice = 0x5701;
constexpr int kNotOpened = 0x5702;
constexpr int kBadBuffer = 0x5705;
constexpr int kTooLong = 0x5706;
constexpr int kTransferFailed = 0x5709;

// The plug-in loaded from a private folder, on a desk with two hubs of the same ids
// (ports 3 and 4, a scaler behind the first) and a HID device of other ids.
class WirepostTest : public ::testing::Test {
 protected:
  // Setup is in the constructor, so failures throw instead of using ASSERT, which needs a void
  // function.
  WirepostTest() : mFolder(ORBIS_BUILD_BIN_DIR) {
    simdesk::DeskBuilder builder;
    // Hubs take id, instance, pid, vid, level and port; hub1 and hub2 differ only in port (3 and
    // 4).
    builder.AddHub("hub1", 1, "2817", "2109", 1, 3);
    // The scaler behind hub1 keeps its memory in s1.bin, and its code 0x10 holds 40, which the
    // transfer test reads back.
    builder.AddHubMonitor("right", "hub1", "Orbis 32", "s1", "s1.bin", "ORB32A000001").vcp[0x10] = {40, 100, false};
    builder.AddHub("hub2", 2, "2817", "2109", 1, 4);
    // Type Hid with other ids, at port 5, so neither the ids nor its port can select it.
    builder.AddHub("hid", 3, "0101", "1a40", 1, 5, Hid);
    builder.Journal("desk.journal");
    if (!builder.Write(mFolder.Dir() + "desk.json")) throw std::runtime_error("desk not written");
    ::setenv("ORBIS_SIM_DESK", (mFolder.Dir() + "desk.json").c_str(), 1);
    std::string error;
    // The plug-in is copied under PlugIn/ in the private folder and loaded from there.
    mLibrary = platform::SharedLibrary::Open(mFolder.Copy("PlugIn/libWirepost.so"), &error);
    if (!mLibrary) throw std::runtime_error(error);
    mGetCommId = mLibrary->Bind<GetCommIDFn>("GetCommID", nullptr);
    mGetCommName = mLibrary->Bind<GetCommNameFn>("GetCommName", nullptr);
    mPageLength = mLibrary->Bind<GetI2CPageLengthFn>("GetI2CPageLength", nullptr);
    mSetSettings = mLibrary->Bind<SetSettingFilePathFn>("SetSettingFilePath", nullptr);
    mInitialDev = mLibrary->Bind<InitialDevFn>("InitialDev", nullptr);
    mReleaseDev = mLibrary->Bind<ReleaseDevFn>("ReleaseDev", nullptr);
    mWrite = mLibrary->Bind<CommI2CWriteFn>("I2CWrite", nullptr);
    mRead = mLibrary->Bind<CommI2CReadFn>("I2CRead", nullptr);
    mWriteWord = mLibrary->Bind<CommI2C2SubWriteFn>("I2C2SubWrite", nullptr);
    mReadWord = mLibrary->Bind<CommI2C2SubReadFn>("I2C2SubRead", nullptr);
    // Every export must bind, or the fixture throws.
    if (mReadWord == nullptr || mWriteWord == nullptr || mRead == nullptr || mWrite == nullptr ||
        mReleaseDev == nullptr || mInitialDev == nullptr || mSetSettings == nullptr || mPageLength == nullptr ||
        mGetCommName == nullptr || mGetCommId == nullptr) {
      throw std::runtime_error("export missing");
    }
  }
  ~WirepostTest() override {
    // Closes the device before the library is unloaded.
    mReleaseDev();
    mLibrary.reset();
    ::unsetenv("ORBIS_SIM_DESK");
  }

  int Open(const std::string& kSettings) {
    // Each call rewrites IspSetting.ini, so each Open sees only its own settings.
    const std::u16string path = platform::Utf8ToUtf16(mFolder.Write("IspSetting.ini", kSettings));
    mSetSettings(path.c_str());
    return mInitialDev();
  }

  testsupport::InstallFolder mFolder;
  std::unique_ptr<platform::SharedLibrary> mLibrary;
  GetCommIDFn mGetCommId = nullptr;
  GetCommNameFn mGetCommName = nullptr;
  GetI2CPageLengthFn mPageLength = nullptr;
  SetSettingFilePathFn mSetSettings = nullptr;
  InitialDevFn mInitialDev = nullptr;
  ReleaseDevFn mReleaseDev = nullptr;
  CommI2CWriteFn mWrite = nullptr;
  CommI2CReadFn mRead = nullptr;
  CommI2C2SubWriteFn mWriteWord = nullptr;
  CommI2C2SubReadFn mReadWord = nullptr;
};

TEST_F(WirepostTest, NamesItself) {
  EXPECT_EQ(mGetCommId(), 6);
  EXPECT_EQ(mPageLength(), 64);
  char16_t name[16];
  // Sizes 16 and 9 both fit the eight units plus terminator, 8 cuts the last letter, and 1 leaves
  // only the terminator.
  const std::vector<std::pair<uint16_t, std::u16string>> cases = {{16, u"Wirepost"}, {9, u"Wirepost"},
                                                                   {8, u"Wirepos"}, {1, u""}};
  for (const auto& [size, expected] : cases) {
    std::fill(std::begin(name), std::end(name), u'#');
    EXPECT_EQ(mGetCommName(name, size), 0);
    EXPECT_EQ(std::u16string(name), expected) << size;
  }
  std::fill(std::begin(name), std::end(name), u'#');
  // Size 0 must leave the buffer untouched.
  mGetCommName(name, 0);
  EXPECT_EQ(name[0], u'#');
}

struct MatchCase {
  const char* name;
  std::string settings;
  int expected;
};

class WirepostMatchTest : public WirepostTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(WirepostMatchTest, FindsExactlyOneUsb2Hub) {
  EXPECT_EQ(Open(GetParam().settings), GetParam().expected);
}

// Both hubs carry these ids, so matching needs level and port unless ids alone are wanted and
// unique.
const std::string kIds = "[Wirepost]\nulPid=0x2817\nulVid=0x2109\n";

INSTANTIATE_TEST_SUITE_P(
    Settings, WirepostMatchTest,
    ::testing::Values(MatchCase{"LevelAndPort", kIds + "bIgnoreLevelPort=0\nulLevel=1\nulPort=3\n", 0},
                      MatchCase{"OtherPort", kIds + "bIgnoreLevelPort=0\nulLevel=1\nulPort=5\n", kNoDevice},
                      MatchCase{"OtherLevel", kIds + "bIgnoreLevelPort=0\nulLevel=2\nulPort=3\n", kNoDevice},
                      MatchCase{"IdsAloneNotUnique", kIds + "bIgnoreLevelPort=1\n", kNoDevice},
                      MatchCase{"HidDeviceIsNotAHub",
                                "[Wirepost]\nbIgnoreLevelPort=1\nulPid=0x0101\nulVid=0x1a40\n", kNoDevice},
                      MatchCase{"NoSection", "[Linkpost]\nulPid=0x2817\n", kNoDevice}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

TEST_F(WirepostTest, TransfersGoThroughTheHubsBus) {
  const uint8_t getVcp[] = {0x82, 0x01, 0x10, 0x92};
  uint8_t reply[11] = {};
  // Before InitialDev there is no hub, so the write is refused.
  EXPECT_EQ(mWrite(0x6E, 0x51, sizeof(getVcp), getVcp), kNotOpened);
  ASSERT_EQ(Open(kIds + "bIgnoreLevelPort=0\nulLevel=1\nulPort=3\n"), 0);
  ASSERT_EQ(mWrite(0x6E, 0x51, sizeof(getVcp), getVcp), 0);
  ASSERT_EQ(mRead(0x6E, 0x51, sizeof(reply), reply), 0);
  // Byte 9 of the reply carries the 40 set for code 0x10 on the desk.
  EXPECT_EQ(reply[9], 40);
  // The answer was taken by the previous read, so a second read finds nothing.
  EXPECT_EQ(mRead(0x6E, 0x51, sizeof(reply), reply), kTransferFailed);  // nothing waits

  const std::vector<uint8_t> page(64, 0x3C);
  std::vector<uint8_t> back(64);
  const uint8_t bank = 1;
  // Selects bank 1 through the scaler at 0x94, sub-address 0x20.
  ASSERT_EQ(mWrite(0x94, 0x20, 1, &bank), 0);
  ASSERT_EQ(mWriteWord(0x96, 0x01, 0x00, 64, page.data()), 0);
  ASSERT_EQ(mReadWord(0x96, 0x01, 0x00, 64, back.data()), 0);
  EXPECT_EQ(back, page);
  // The test expects bank 1 and sub-address 0x0100 to land at byte 65536 + 256 of s1.bin.
  EXPECT_EQ(mFolder.Read("s1.bin").substr(65536 + 256, 64), std::string(64, '\x3C'));

  const std::vector<uint8_t> tooLong(65, 0);
  // 65 is one more than the page length of 64.
  EXPECT_EQ(mWriteWord(0x96, 0, 0, 65, tooLong.data()), kTooLong);
  EXPECT_EQ(mWrite(0x6E, 0x51, 4, nullptr), kBadBuffer);
  // No device answers at slave 0x50 on this bus.
  EXPECT_EQ(mWrite(0x50, 0x51, sizeof(getVcp), getVcp), kTransferFailed);  // nobody at that address
  EXPECT_EQ(mReleaseDev(), 0);
  // After ReleaseDev the plug-in again has no hub.
  EXPECT_EQ(mWrite(0x6E, 0x51, sizeof(getVcp), getVcp), kNotOpened);
}

}  // namespace
