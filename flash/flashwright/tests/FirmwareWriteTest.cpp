/*
 * Drives the loaded engine end to end against a simulated desk. The fixture describes a directly
 * attached monitor and one behind a USB2 hub, gives the hub monitor a zeroed four-bank flash
 * image, and builds an engine folder carrying the hub communication plug-in. ORBIS_SIM_DESK points
 * at the desk file for the fixture's lifetime. One test runs a full firmware write and checks the
 * flash image, progress, desk journal and logged parameter block. A table checks that settings
 * naming a wrong plug-in or hub fail and leave the flash unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "EngineFolder.h"
#include "testsupport/StdoutCapture.h"
#include "desk/DeskBuilder.h"
#include "desk/DeskFile.h"
#include "flashwright/IspParamBlock.h"
#include "text/TextConvert.h"

namespace {

// One flash bank; the simulated image holds four of them.
constexpr size_t kBank = 65536;

// Filled by OnProgress, whose address is passed to the engine as uiArg1; cleared before each run.
std::vector<int> gProgress;
void OnProgress(int percent) { gProgress.push_back(percent); }

// Sets ORBIS_SIM_DESK for its lifetime and removes it on destruction.
class DeskVariable {
 public:
  explicit DeskVariable(const std::string& kPath) { ::setenv("ORBIS_SIM_DESK", kPath.c_str(), 1); }
  ~DeskVariable() { ::unsetenv("ORBIS_SIM_DESK"); }
};

// The settings Bootferry writes for a scaler behind the desk's USB2 hub 2109:2817 at
// level 1, port 3.
const char kHubSettings[] =
    "[Communication]\nenumCommID=6\n"
    "[Wirepost]\nbAutoDectectDev=0\nbIgnoreLevelPort=0\nulPid=0x2817\nulVid=0x2109\nulLevel=1\nulPort=3\n";

// An engine folder with the USB2-hub plug-in, and a desk whose scaler sits behind the hub.
class FirmwareWriteTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order: mDeskDir, then mEngine, then mDesk, which names a
  // file inside mDeskDir. They are destroyed in reverse, so the variable is unset and the engine
  // unloaded before the desk folder goes.
  FirmwareWriteTest() : mEngine(Layout()), mDesk(mDeskDir.File("desk.json")) {
    simdesk::DeskBuilder builder;
    builder.AddMonitor("left", "ORB", "Orbis 27", "S1");
    builder.AddHub("hub1", 1, "2817", "2109", 1, 3);
    builder.AddHubMonitor("right", "hub1", "Orbis 32", "s1", "s1.bin", "ORB32A000001");
    builder.Journal("desk.journal");
    if (!builder.Write(mDeskDir.File("desk.json"))) throw std::runtime_error("desk not written");
    // A zero-filled image lets the checks tell untouched bytes (0) from erased ones (0xFF).
    mDeskDir.Write("s1.bin", std::string(4 * kBank, '\0'));
  }

  static EngineFolder::Layout Layout() {
    EngineFolder::Layout layout;
    layout.commPlugIn = "PlugIn/libWirepost.so";
    return layout;
  }

  testsupport::TempDir mDeskDir;
  EngineFolder mEngine;
  DeskVariable mDesk;
};

// The line Bootferry builds for a user firmware write reaches the simulated scaler's
// flash through the engine, the stand-in plug-in and the hub plug-in its settings name,
// with progress on the way.
TEST_F(FirmwareWriteTest, BootferryLineWritesTheScalerFlash) {
  mEngine.Write("IspSetting.ini", kHubSettings);
  std::string firmware(150000, '\0');
  // Byte i is (7i + i/251) & 0xFF; for example, i = 251 gives (1757 + 1) & 0xFF = 222. Neither
  // zero nor 0xFF fill can imitate this pattern, so misplaced bytes show up.
  for (size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  // The path contains blanks, so the command line quotes it.
  const std::string fwPath = mEngine.Write("fw dir/scaler fw.bin", firmware);

  const std::string line = "Flashwright --ispuser --fw \"" + fwPath +
                           "\" --bank 1 --flagaddr 0x1f000 --flagdata \"0xaa,0x55\"";
  gProgress.clear();
  testsupport::StdoutCapture out;
  // uiArg1 carries the progress callback's address; uiArg2 and reacquire stay empty.
  EXPECT_EQ(mEngine.Run(platform::Utf8ToUtf16(line), 0, reinterpret_cast<intptr_t>(&OnProgress), 0, nullptr), 0);
  EXPECT_EQ(out.Text(), "Success!\n");

  const std::string image = mDeskDir.Read("s1.bin");
  ASSERT_EQ(image.size(), 4 * kBank);
  // Bank 0 stays zero and the firmware starts at byte 65536. The rest of banks 1–3 reads 0xFF:
  // 196608 − 150000 = 46608 erased bytes.
  EXPECT_EQ(image.substr(0, kBank), std::string(kBank, '\0'));
  EXPECT_TRUE(image.compare(kBank, firmware.size(), firmware) == 0);
  EXPECT_EQ(image.substr(kBank + firmware.size()), std::string(3 * kBank - firmware.size(), '\xFF'));

  ASSERT_GE(gProgress.size(), 3u);
  // Progress never goes down and ends at 100.
  for (size_t i = 1; i < gProgress.size(); ++i) EXPECT_LE(gProgress[i - 1], gProgress[i]);
  EXPECT_EQ(gProgress.back(), 100);

  const auto journal = simdesk::DeskFile::ReadJournal(mDeskDir.File("desk.journal"));
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "hub-write hub1 94 21 01 -> ok bank 1 erased");

  const auto calls = mEngine.PlugInCalls();
  ASSERT_EQ(mEngine.PlugInCallNames(),
            (std::vector<std::string>{"SetIDev", "SetUIFunction", "IspFlash", "CommPlugIn", "Unloaded"}));
  // The communication plug-in was asked for id 6, the enumCommID in kHubSettings.
  EXPECT_EQ(calls[3].Arg("id"), "6");
  flashwright::IspParamBlock block;
  // The logged block is checked for exact size before memcpy copies it over an IspParamBlock.
  ASSERT_EQ(calls[2].blocks.at("param").size(), sizeof(block));
  std::memcpy(static_cast<void*>(&block), calls[2].blocks.at("param").data(), sizeof(block));
  EXPECT_EQ(block.actionCode, 5);
  // 0x1F000 and the two flag bytes come from --flagaddr and --flagdata. 150000 bytes span three
  // banks starting at bank 1, matching count 3.
  EXPECT_EQ(block.userFlagAddress, 0x1F000);
  EXPECT_EQ(block.userFlagCount, 2);
  EXPECT_EQ(block.userFlagData[0], 0xAA);
  EXPECT_EQ(block.userFlagData[1], 0x55);
  EXPECT_EQ(block.bankTable.count, 3);
  EXPECT_EQ(block.bankTable.bank[0], 1);
  EXPECT_EQ(platform::Utf16ToUtf8(platform::Utf16FromField(block.settingsFile, flashwright::kPathUnits)),
            mEngine.Dir() + "IspSetting.ini");
}

// One failing-settings case: the settings text, which may be empty, the expected return code, and
// the id the plug-in's CommPlugIn call must log.
struct SettingsCase {
  const char* name;
  std::string settings;
  int expected;
  const char* commId;
  std::string extraPlugIn;  // the USB2-hub plug-in copied under this name too
};

class WriteSettingsTest : public FirmwareWriteTest, public ::testing::WithParamInterface<SettingsCase> {};

// The communication plug-in comes from the settings file alone: a missing, unknown or
// absent plug-in, or a hub it cannot find, fails the write and leaves the flash as it was.
TEST_P(WriteSettingsTest, ThePlugInNamedBySettingsDecides) {
  const SettingsCase& c = GetParam();
  // Empty settings means no IspSetting.ini is written at all.
  if (!c.settings.empty()) mEngine.Write("IspSetting.ini", c.settings);
  // The hub plug-in is also copied under another name, such as libLinkpost.so, while still being
  // the same library.
  if (!c.extraPlugIn.empty()) mEngine.Install("PlugIn/libWirepost.so", "PlugIn/" + c.extraPlugIn);
  const std::string fwPath = mEngine.Write("fw.bin", std::string(1000, 'f'));
  testsupport::StdoutCapture out;
  EXPECT_EQ(mEngine.Run(platform::Utf8ToUtf16("Flashwright --isp --fw " + fwPath)), c.expected);
  char expectedText[64];
  // The code prints in uppercase hex: 0xB001 gives "Fail, Error code:0xB001!!\n".
  std::snprintf(expectedText, sizeof(expectedText), "Fail, Error code:0x%X!!\n", c.expected);
  EXPECT_EQ(out.Text(), expectedText);
  EXPECT_EQ(mDeskDir.Read("s1.bin"), std::string(4 * kBank, '\0'));
  const auto calls = mEngine.PlugInCalls();
  // CommPlugIn is the fourth logged call even when the write fails; with no id in the settings it
  // logs "-1".
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[3].name, "CommPlugIn");
  EXPECT_EQ(calls[3].Arg("id"), c.commId);
}

// Replaces the first occurrence of kFrom in kHubSettings. A kFrom that does not occur makes find
// return npos and replace throw std::out_of_range.
std::string WithHubSettings(const std::string& kFrom, const std::string& kTo) {
  std::string text = kHubSettings;
  text.replace(text.find(kFrom), kFrom.size(), kTo);
  return text;
}

// A missing, unknown or wrong plug-in gives 0xB001, while a hub on another port or product gives
// 0x5701.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteSettingsTest,
    ::testing::Values(SettingsCase{"NoSettingsFile", "", 0xB001, "-1"},
                      SettingsCase{"NoCommunicationId", "[Wirepost]\nulPid=0x2817\n", 0xB001, "-1"},
                      SettingsCase{"LinkpostNotInstalled", WithHubSettings("enumCommID=6", "enumCommID=20"), 0xB001,
                                   "20"},
                      SettingsCase{"UnknownId", WithHubSettings("enumCommID=6", "enumCommID=7"), 0xB001, "7"},
                      // A library in the place of id 20 that answers another id is not used.
                      SettingsCase{"PlugInOfAnotherId", WithHubSettings("enumCommID=6", "enumCommID=20"), 0xB001,
                                   "20", "libLinkpost.so"},
                      SettingsCase{"OtherPort", WithHubSettings("ulPort=3", "ulPort=4"), 0x5701, "6"},
                      SettingsCase{"OtherProduct", WithHubSettings("ulPid=0x2817", "ulPid=0x2818"), 0x5701, "6"}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

}  // namespace
