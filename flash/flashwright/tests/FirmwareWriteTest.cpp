#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "EngineFolder.h"
#include "StdoutCapture.h"
#include "desk/DeskBuilder.h"
#include "desk/DeskFile.h"
#include "flashwright/IspParamBlock.h"
#include "text/TextConvert.h"

namespace {

constexpr size_t kBank = 65536;

std::vector<int> gProgress;
void OnProgress(int percent) { gProgress.push_back(percent); }

class DeskVariable {
 public:
  explicit DeskVariable(const std::string& kPath) { ::setenv("ORBIS_SIM_DESK", kPath.c_str(), 1); }
  ~DeskVariable() { ::unsetenv("ORBIS_SIM_DESK"); }
};

// The line Bootferry builds for a user firmware write reaches the simulated scaler's
// flash through the engine and the stand-in plug-in, with progress on the way.
TEST(FirmwareWriteTest, BootferryLineWritesTheScalerFlash) {
  testsupport::TempDir deskDir;
  simdesk::DeskBuilder builder;
  builder.AddMonitor("left", "ORB", "Orbis 27", "S1");
  builder.Journal("desk.journal");
  builder.GetDesk().scalers.push_back({"s1", "left", "s1.bin", {}});
  ASSERT_TRUE(builder.Write(deskDir.File("desk.json")));
  deskDir.Write("s1.bin", std::string(4 * kBank, '\0'));
  DeskVariable desk(deskDir.File("desk.json"));

  EngineFolder engine;
  engine.Write("IspSetting.ini", "[Communication]\nenumCommID=20\n");
  std::string firmware(150000, '\0');
  for (size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  const std::string fwPath = engine.Write("fw dir/scaler fw.bin", firmware);

  const std::string line = "Flashwright --ispuser --fw \"" + fwPath +
                           "\" --bank 1 --flagaddr 0x1f000 --flagdata \"0xaa,0x55\"";
  gProgress.clear();
  StdoutCapture out;
  EXPECT_EQ(engine.Run(platform::Utf8ToUtf16(line), 0, reinterpret_cast<intptr_t>(&OnProgress), 0,
                       nullptr),
            0);
  EXPECT_EQ(out.Text(), "Success!\n");

  const std::string image = deskDir.Read("s1.bin");
  ASSERT_EQ(image.size(), 4 * kBank);
  EXPECT_EQ(image.substr(0, kBank), std::string(kBank, '\0'));
  EXPECT_TRUE(image.compare(kBank, firmware.size(), firmware) == 0);
  EXPECT_EQ(image.substr(kBank + firmware.size()), std::string(3 * kBank - firmware.size(), '\xFF'));

  ASSERT_GE(gProgress.size(), 3u);
  for (size_t i = 1; i < gProgress.size(); ++i) EXPECT_LE(gProgress[i - 1], gProgress[i]);
  EXPECT_EQ(gProgress.back(), 100);

  const auto journal = simdesk::DeskFile::ReadJournal(deskDir.File("desk.journal"));
  EXPECT_NE(std::find(journal.begin(), journal.end(), "burnplug flash s1 banks 3"), journal.end());

  const auto calls = engine.PlugInCalls();
  ASSERT_EQ(engine.PlugInCallNames(),
            (std::vector<std::string>{"SetIDev", "SetUIFunction", "IspFlash", "Unloaded"}));
  flashwright::IspParamBlock block;
  ASSERT_EQ(calls[2].blocks.at("param").size(), sizeof(block));
  std::memcpy(static_cast<void*>(&block), calls[2].blocks.at("param").data(), sizeof(block));
  EXPECT_EQ(block.actionCode, 5);
  EXPECT_EQ(block.userFlagAddress, 0x1F000);
  EXPECT_EQ(block.userFlagCount, 2);
  EXPECT_EQ(block.userFlagData[0], 0xAA);
  EXPECT_EQ(block.userFlagData[1], 0x55);
  EXPECT_EQ(block.bankTable.count, 3);
  EXPECT_EQ(block.bankTable.bank[0], 1);
  EXPECT_EQ(platform::Utf16ToUtf8(platform::Utf16FromField(block.settingsFile, flashwright::kPathUnits)),
            engine.Dir() + "IspSetting.ini");
}

TEST(FirmwareWriteTest, ScalerMissingFromTheDeskFailsTheWrite) {
  testsupport::TempDir deskDir;
  simdesk::DeskBuilder builder;
  builder.AddMonitor("left", "ORB", "Orbis 27", "S1");
  ASSERT_TRUE(builder.Write(deskDir.File("desk.json")));
  DeskVariable desk(deskDir.File("desk.json"));

  EngineFolder engine;
  const std::string fwPath = engine.Write("fw.bin", std::string(1000, 'f'));
  StdoutCapture out;
  EXPECT_EQ(engine.Run(platform::Utf8ToUtf16("Flashwright --isp --fw " + fwPath)), 0xB001);
  EXPECT_EQ(out.Text(), "Fail, Error code:0xB001!!\n");
}

}  // namespace
