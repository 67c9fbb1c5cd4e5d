#include <gtest/gtest.h>

#include <memory>

#include "burnplug/ScalerFlashWriter.h"
#include "desk/DeskBuilder.h"
#include "testsupport/TempDir.h"
#include "text/TextConvert.h"

namespace {

using simburnplug::kBankBytes;

class ScalerFlashWriterTest : public ::testing::Test {
 protected:
  ScalerFlashWriterTest() : mBlock(std::make_unique<flashwright::IspParamBlock>()) {
    simdesk::DeskBuilder builder;
    builder.AddMonitor("left", "ORB", "Orbis 27", "S1");
    builder.AddMonitor("right", "ORB", "Orbis 32", "S2");
    builder.GetDesk().scalers.push_back({"s1", "left", "s1.bin", {}});
    builder.GetDesk().scalers.push_back({"s2", "right", "images/s2.bin", {}});
    if (!builder.Write(mTemp.File("desk.json"))) throw std::runtime_error("desk not written");
    mTemp.Write("images/s2.bin", std::string(5 * kBankBytes, 'o'));
  }

  void AddBank(int kBank, const std::string& kPath, int kOffsetInFile) {
    auto& table = mBlock->bankTable;
    table.bank[table.count] = kBank;
    table.entry[table.count].offsetInFile = kOffsetInFile;
    platform::CopyToUtf16Field(platform::Utf8ToUtf16(kPath), table.entry[table.count].path,
                               flashwright::kPathUnits);
    ++table.count;
  }

  testsupport::TempDir mTemp;
  std::unique_ptr<flashwright::IspParamBlock> mBlock;
};

TEST_F(ScalerFlashWriterTest, WritesTheBanksOfTheChosenScalerOnly) {
  const std::string fw = mTemp.Write("fw.bin", std::string(kBankBytes, 'a') + std::string(100, 'b'));
  AddBank(3, fw, 1);
  AddBank(1, fw, 0);
  std::vector<int> progress;
  simburnplug::ScalerFlashWriter writer(mTemp.File("desk.json"), "s2");
  EXPECT_EQ(writer.Write(*mBlock, [&](int kPercent) { progress.push_back(kPercent); }), 0);

  const std::string image = mTemp.Read("images/s2.bin");
  ASSERT_EQ(image.size(), 5u * kBankBytes);  // a write never shrinks the flash
  EXPECT_EQ(image.substr(0, kBankBytes), std::string(kBankBytes, 'o'));
  EXPECT_EQ(image.substr(kBankBytes, kBankBytes), std::string(kBankBytes, 'a'));
  EXPECT_EQ(image.substr(3 * kBankBytes, kBankBytes),
            std::string(100, 'b') + std::string(kBankBytes - 100, '\xFF'));
  EXPECT_EQ(image.substr(4 * kBankBytes), std::string(kBankBytes, 'o'));
  EXPECT_EQ(mTemp.Read("s1.bin"), "");
  EXPECT_EQ(progress, (std::vector<int>{0, 50, 100}));
}

TEST_F(ScalerFlashWriterTest, FailuresLeaveTheImageAsItWas) {
  AddBank(0, mTemp.File("missing.bin"), 0);
  simburnplug::ScalerFlashWriter writer(mTemp.File("desk.json"), "s2");
  EXPECT_EQ(writer.Write(*mBlock, nullptr), simburnplug::kFirmwareUnreadable);
  EXPECT_EQ(mTemp.Read("images/s2.bin"), std::string(5 * kBankBytes, 'o'));

  mBlock->bankTable.count = 0;
  simburnplug::ScalerFlashWriter unknown(mTemp.File("desk.json"), "s9");
  EXPECT_EQ(unknown.Write(*mBlock, nullptr), simburnplug::kNoDeskScaler);
  simburnplug::ScalerFlashWriter noDesk("", "");
  EXPECT_EQ(noDesk.Write(*mBlock, nullptr), simburnplug::kNoDeskScaler);
  mBlock->bankTable.count = 513;
  EXPECT_EQ(writer.Write(*mBlock, nullptr), simburnplug::kBadBankTable);
}

}  // namespace
