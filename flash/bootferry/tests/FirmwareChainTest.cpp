#include <gtest/gtest.h>

#include "ChipgateHarness.h"
#include "desk/DeskFile.h"

namespace {

std::vector<int> gProgress;
void OnProgress(int percent) { gProgress.push_back(percent); }

constexpr size_t kBank = 65536;

// The whole scaler firmware write as the hub service runs it: Chipgate lists the hub,
// UpdateUser goes through Bootferry, the engine, the ISP plug-in and the USB2-hub plug-in
// into the flash of the scaler behind that hub, with progress.
class FirmwareChainTest : public ::testing::Test {
 protected:
  FirmwareChainTest() : mHarness(ChipgateHarness::Layout::WholeChain()) {
    mHarness.Folder().Write("s1.bin", std::string(3 * kBank, 'o'));
    const auto& api = mHarness.Api();
    HubDevInfo* list = nullptr;
    uint32_t count = 0;
    if (!api.StartLoad() || !api.ConfigLog(0, 0) || !api.InitLib() || !api.ListAllDev(&list, &count) || count == 0) {
      throw std::runtime_error("hub not listed");
    }
    mRequest.dev = list[0];
    api.FreeList(list);
  }

  ChipgateHarness mHarness;
  UserRequest mRequest;
};

TEST_F(FirmwareChainTest, UpdateUserWritesTheFirmwareIntoTheScalerFlash) {
  std::string firmware(100000, '\0');
  for (size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<char>((i * 13 + i / 97) & 0xFF);
  mRequest.fwPath = u"";
  const std::string path = mHarness.Folder().Write("fw/scaler fw.bin", firmware);
  mRequest.fwPath = std::u16string(path.begin(), path.end());
  mRequest.bank = 1;
  gProgress.clear();
  ASSERT_EQ(mRequest.Send(mHarness.Api().UpdateUser, &OnProgress), 0);

  const std::string image = mHarness.Folder().Read("s1.bin");
  ASSERT_EQ(image.size(), 3 * kBank);
  EXPECT_EQ(image.substr(0, kBank), std::string(kBank, 'o'));
  EXPECT_TRUE(image.compare(kBank, firmware.size(), firmware) == 0);
  EXPECT_EQ(image.substr(kBank + firmware.size()), std::string(2 * kBank - firmware.size(), '\xFF'));

  ASSERT_GE(gProgress.size(), 10u);
  EXPECT_TRUE(std::is_sorted(gProgress.begin(), gProgress.end()));
  EXPECT_EQ(gProgress.back(), 100);

  const auto journal = simdesk::DeskFile::ReadJournal(mHarness.Folder().Dir() + "desk.journal");
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "hub-write hub1 94 21 01 -> ok bank 1 erased");
}

// An empty firmware path reaches the engine as an empty quoted value, which its
// command-line split refuses; nothing is written.
TEST_F(FirmwareChainTest, EmptyFirmwarePathIsRefusedByTheEngine) {
  mRequest.fwPath = u"";
  EXPECT_EQ(mRequest.Send(mHarness.Api().UpdateUser, &OnProgress), -1);
  EXPECT_EQ(mHarness.Folder().Read("s1.bin"), std::string(3 * kBank, 'o'));
}

// A hub whose scaler does not answer fails the write with the plug-in's code.
TEST_F(FirmwareChainTest, TransferFailureEndsTheWrite) {
  simdesk::DeskFile desk(mHarness.DeskPath());
  ASSERT_TRUE(desk.Update([](simdesk::Desk& d, std::vector<std::string>&) {
    d.hubFaults.failTransfer = 5;
    return true;
  }, nullptr));
  const std::string path = mHarness.Folder().Write("fw.bin", std::string(5000, 'f'));
  mRequest.fwPath = std::u16string(path.begin(), path.end());
  EXPECT_EQ(mRequest.Send(mHarness.Api().UpdateUser, &OnProgress), 0x5709);
}

}  // namespace
