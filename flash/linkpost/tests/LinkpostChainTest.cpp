#include <gtest/gtest.h>

#include "ChipgateHarness.h"
#include "HidlaneHarness.h"
#include "desk/DeskFile.h"

namespace {

std::vector<int> gProgress;
void OnProgress(int percent) { gProgress.push_back(percent); }

constexpr size_t kBank = 65536;

// The whole scaler firmware write for a HID device: UpdateUser writes comm id 20 and the
// device's ids, the engine runs the ISP plug-in, which loads Linkpost; Linkpost finds the
// device through Nodewire and carries the write into the flash of the scaler behind it.
class LinkpostChainTest : public ::testing::Test {
 protected:
  LinkpostChainTest() : mHarness(ChipgateHarness::Layout::WholeChain(), HidlaneHarness::DefaultDesk()) {
    mHarness.Folder().Copy("PlugIn/libLinkpost.so");
    mHarness.Folder().Copy(HidlaneHarness::kNodewire);
    mHarness.Folder().Write("s1.bin", std::string(2 * kBank, 'o'));
    const auto& api = mHarness.Api();
    HubDevInfo* list = nullptr;
    uint32_t count = 0;
    if (!api.StartLoad() || !api.ConfigLog(0, 0) || !api.InitLib() || !api.ListAllDev(&list, &count)) {
      throw std::runtime_error("devices not listed");
    }
    for (uint32_t i = 0; i < count; ++i) {
      if (list[i].dwInstance == 11) mRequest.dev = list[i];
    }
    api.FreeList(list);
    if (mRequest.dev.type != Hid) throw std::runtime_error("no HID device");
  }

  int Send(const std::string& kFirmware) {
    const std::string path = mHarness.Folder().Write("fw/hid fw.bin", kFirmware);
    mRequest.fwPath = std::u16string(path.begin(), path.end());
    mRequest.bank = 1;
    gProgress.clear();
    return mRequest.Send(mHarness.Api().UpdateUser, &OnProgress);
  }

  ChipgateHarness mHarness;
  UserRequest mRequest;
};

TEST_F(LinkpostChainTest, FirmwareReachesTheHidDeviceFlash) {
  std::string firmware(70000, '\0');
  for (size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
  ASSERT_EQ(Send(firmware), 0);

  const std::string image = mHarness.Folder().Read("s1.bin");
  ASSERT_EQ(image.size(), 3 * kBank);
  EXPECT_EQ(image.substr(0, kBank), std::string(kBank, 'o'));
  EXPECT_TRUE(image.compare(kBank, firmware.size(), firmware) == 0);
  EXPECT_EQ(image.substr(kBank + firmware.size()), std::string(2 * kBank - firmware.size(), '\xFF'));
  ASSERT_FALSE(gProgress.empty());
  EXPECT_EQ(gProgress.back(), 100);

  // Linkpost matched the device by the ids, level, port and path Bootferry wrote.
  const std::string log = mHarness.Folder().Read("IspLog.txt");
  EXPECT_NE(log.find("Path from setting:\\\\?\\usb#vid_1a40&pid_0101#2&1#{hid1}\r\n"), std::string::npos);
  EXPECT_NE(log.find("Hid Compare Path Info Success!\r\n"), std::string::npos);
  const auto journal = simdesk::DeskFile::ReadJournal(mHarness.Folder().Dir() + "desk.journal");
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "hub-write hid1 94 21 01 -> ok bank 1 erased");
}

// A device that cannot be opened ends the write with Linkpost's code; nothing is written.
TEST_F(LinkpostChainTest, DeviceThatWillNotOpenEndsTheWrite) {
  simdesk::DeskFile desk(mHarness.DeskPath());
  ASSERT_TRUE(desk.Update([](simdesk::Desk& d, std::vector<std::string>&) {
    d.FindHub("hid1")->extra["openFails"] = true;
    return true;
  }, nullptr));
  EXPECT_EQ(Send(std::string(5000, 'f')), 0x4C07);
  EXPECT_EQ(mHarness.Folder().Read("s1.bin"), std::string(2 * kBank, 'o'));
}

}  // namespace
