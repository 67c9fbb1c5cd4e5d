/*
 * Tests how CHidlane picks and opens a device on a simulated desk from HidlaneHarness. Each
 * SelectionCase edits the default desk and the settings text, may install a ScriptedChooserView,
 * then checks InitialDev's code, whether a handle is open, the order of NW_OpenHid instances and
 * that listings and frees pair up. The ProbingTest cases check the addresses probed, the chooser's
 * entries and the log lines, and ChoiceResultTest checks ChoiceResult's range and cancel rules
 * directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "HidlaneHarness.h"
#include "LinkpostCodes.h"

namespace {

using linkpost::CHidlane;
using DeskChange = std::function<void(simdesk::Desk&)>;

// The instances Nodewire was asked to open, in order.
std::vector<std::string> Opened(const HidlaneHarness& kHarness) {
  std::vector<std::string> opened;
  for (const auto& call : kHarness.Calls()) {
    if (call.name == "NW_OpenHid") opened.push_back(call.Arg("instance"));
  }
  return opened;
}

// Plays the user of the device chooser: selects an entry (or none), then OK or Cancel.
class ScriptedChooserView : public linkpost::DeviceChooserView {
 public:
  // An entry of -1 leaves the chooser's own selection; mOk then picks Ok or Cancel.
  ScriptedChooserView(int entry, bool ok) : mEntry(entry), mOk(ok) {}
  void ShowEntries(const std::vector<std::u16string>& kEntries, int selected) override {
    entries = kEntries;
    shownSelection = selected;
  }
  void RunModal(linkpost::DeviceChooser& chooser) override {
    if (mEntry >= 0) chooser.Select(mEntry);
    mOk ? chooser.Ok() : chooser.Cancel();
  }
  std::vector<std::u16string> entries;
  // -2 means ShowEntries was never called, since -1 is the chooser's own value for no selection.
  int shownSelection = -2;

 private:
  int mEntry;
  bool mOk;
};

struct SelectionCase {
  const char* name;
  std::string settings;
  DeskChange desk;
  int expected;
  std::vector<std::string> opened;  // instances opened, in order
  int chooserEntry = -1;            // the scripted chooser's pick; -2: no chooser view
  bool chooserOk = true;
};

class DeviceSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(DeviceSelectionTest, ChoosesAndOpens) {
  const SelectionCase& c = GetParam();
  simdesk::DeskBuilder desk = HidlaneHarness::DefaultDesk();
  if (c.desk) c.desk(desk.GetDesk());
  HidlaneHarness harness(desk);
  harness.Settings(c.settings);
  ScriptedChooserView view(c.chooserEntry, c.chooserOk);
  // With -2 no view is set, and as NoChooserCancels shows, InitialDev then ends with 0x4C10 as
  // when the user cancels.
  if (c.chooserEntry != -2) harness.Hidlane().SetChooserView(&view);
  EXPECT_EQ(harness.Hidlane().InitialDev(), c.expected);
  EXPECT_EQ(harness.Hidlane().Opened(), c.expected == 0);
  EXPECT_EQ(Opened(harness), c.opened);
  // Every listing obtained is freed.
  const auto names = harness.CallNames();
  // A failed listing is still followed by a free, so the counts also agree in ListingFails.
  EXPECT_EQ(std::count(names.begin(), names.end(), "NW_ListAllDev"),
            std::count(names.begin(), names.end(), "NW_FreeDeviceList"));
}

// Keeps only the device whose id is kId and removes every other one.
void Only(simdesk::Desk& d, const std::string& kId) {
  d.hubs.erase(std::remove_if(d.hubs.begin(), d.hubs.end(), [&](const auto& h) { return h.id != kId; }),
               d.hubs.end());
}
// Makes the device acknowledge a probe at address; on the default desk only hid1 answers, at 0x64.
void Answers(simdesk::Desk& d, const char* pId, int address) { d.FindHub(pId)->extra["probeAddress"] = address; }

// Turns auto-detect off so the device is chosen by PID and VID; hid1 and hid2 both carry 0x101 and
// 0x1a40, at level 2 ports 1 and 2, and hid2 is instance 12, so only level and port or a changed
// PID single one out.
const std::string kMatch = "bAutoDectectDev=0\nulPid=0x101\nulVid=0x1a40\n";

// Cases without bAutoDectectDev probe: each HID is opened once to probe and the one that answers
// is opened again, as in 11, 12, 11. Opening by instance opens that instance directly, known or
// not, a lone HID is opened without probing, and several answers end in 29 with bStopIsp, in the
// chooser's pick, or in 0x4C10 when it is cancelled or absent.
const SelectionCase kSelectionCases[] = {
    {"ByInstance", "bUseDevInstOpenDev=1\nulDevInst=12\n", nullptr, 0, {"12"}},
    {"ByUnknownInstance", "bUseDevInstOpenDev=1\nulDevInst=99\n", nullptr, 0x4C07, {"99"}},
    {"SingleHid", "", [](simdesk::Desk& d) { Only(d, "hid2"); }, 0, {"12"}},
    {"SingleHubOfOtherType", "ulPid=0x2817\nulVid=0x2109\n", [](simdesk::Desk& d) { Only(d, "hub0"); }, 0x4C04, {}},
    {"NoDevice", "", [](simdesk::Desk& d) { d.hubs.clear(); }, 0x4C04, {}},
    {"ProbingFindsTheOneThatAnswers", "", nullptr, 0, {"11", "12", "11"}},
    {"ProbingFindsNone", "", [](simdesk::Desk& d) { d.FindHub("hid1")->extra.erase("probeAddress"); }, 0x4C04,
     {"11", "12"}},
    {"ProbingSkipsADeviceThatWillNotOpen", "",
     [](simdesk::Desk& d) {
       // hid1's failed open still shows as an attempt; hid2, answering only at the last address
       // 0x90, is then opened for use.
       d.FindHub("hid1")->extra["openFails"] = true;
       Answers(d, "hid2", 0x90);
     },
     0, {"11", "12", "12"}},
    {"ProbingFindsSeveralAndStops", "bStopIsp=1\n", [](simdesk::Desk& d) { Answers(d, "hid2", 0x94); }, 29,
     {"11", "12"}},
    {"ChooserPicksTheSecond", "", [](simdesk::Desk& d) { Answers(d, "hid2", 0x94); }, 0, {"11", "12", "12"}, 1},
    {"ChooserOkWithFirst", "", [](simdesk::Desk& d) { Answers(d, "hid2", 0x94); }, 0, {"11", "12", "11"}, -1},
    {"ChooserCancelled", "", [](simdesk::Desk& d) { Answers(d, "hid2", 0x94); }, 0x4C10, {"11", "12"}, 1, false},
    {"NoChooserCancels", "", [](simdesk::Desk& d) { Answers(d, "hid2", 0x94); }, 0x4C10, {"11", "12"}, -2},
    {"MatchSeveralWhileIgnoringLevelPort", kMatch, nullptr, 0x4C11, {}},
    {"MatchByLevelAndPort", kMatch + "bIgnoreLevelPort=0\nulLevel=2\nulPort=2\n", nullptr, 0, {"12"}},
    {"MatchByLevelPortAndPath", kMatch + "bIgnoreLevelPort=0\nulLevel=2\nulPort=2\nwcszDevPath=\\\\?\\usb#vid_1a40\n",
     nullptr, 0, {"12"}},
    {"MatchWithOtherPath", kMatch + "bIgnoreLevelPort=0\nulLevel=2\nulPort=2\nwcszDevPath=\\\\?\\usb#vid_0000\n",
     nullptr, 0x4C04, {}},
    {"MatchWithOtherLevel", kMatch + "bIgnoreLevelPort=0\nulLevel=3\nulPort=2\n", nullptr, 0x4C04, {}},
    {"SingleMatchIgnoresLevelAndPort", kMatch + "ulLevel=9\nulPort=9\n",
     [](simdesk::Desk& d) { d.FindHub("hid1")->pid = "0202"; }, 0, {"12"}},
    {"MatchNone", "bAutoDectectDev=0\nulPid=0x2817\nulVid=0x2109\n", nullptr, 0x4C04, {}},
    {"ListingFails", "", [](simdesk::Desk& d) { d.hubFaults.listAllDevFails = true; }, 0x4C01, {}},
    {"LogSetUpFails", "", [](simdesk::Desk& d) { d.extra["hidConfigLogFails"] = true; }, 0x4C01, {}},
};

INSTANTIATE_TEST_SUITE_P(Linkpost, DeviceSelectionTest, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The seven addresses in order until one answers: hid1 answers at 0x64 and is not read
// at 0x54; hid2 answers nowhere.
TEST(ProbingTest, TriesTheAddressesInOrderAndStopsAtTheFirstAnswer) {
  HidlaneHarness harness;
  ASSERT_EQ(harness.Hidlane().InitialDev(), 0);
  // Configs are in decimal: hid1 is tried at 148 and answers at 100, while hid2 runs through all
  // seven addresses 148, 100, 84, 252, 152, 156 and 144, so nine configs in all.
  EXPECT_EQ(harness.Configs(), (std::vector<std::string>{"148/1/1", "100/1/1", "148/1/1", "100/1/1", "84/1/1",
                                                         "252/1/1", "152/1/1", "156/1/1", "144/1/1"}));
  for (const auto& call : harness.Calls()) {
    if (call.name == "NW_I2CRead") {
      // Every probe reads one byte at sub-address 111.
      EXPECT_EQ(call.Arg("sub") + "/" + call.Arg("length"), "111/1");
    }
  }
  // DeviceCount counts every listed record, hub0 included, not only the HID that answered.
  EXPECT_EQ(harness.Hidlane().DeviceCount(), 3);
}

TEST(ProbingTest, FreeingAfterAFailedListingFreesNothing) {
  simdesk::DeskBuilder desk = HidlaneHarness::DefaultDesk();
  desk.GetDesk().hubFaults.listAllDevFails = true;
  HidlaneHarness harness(desk);
  ASSERT_EQ(harness.Hidlane().InitialDev(), 0x4C01);
  const auto calls = harness.Calls();
  // Even after a failed listing the last call frees, with a null list, and the log ends with the
  // listing failure.
  ASSERT_EQ(calls.back().name, "NW_FreeDeviceList");
  EXPECT_EQ(calls.back().Arg("null"), "1");
  EXPECT_EQ(harness.LogLines().back(), "ListAllDevice fail");
}

TEST(ProbingTest, ChooserShowsTheAnsweringDevices) {
  simdesk::DeskBuilder desk = HidlaneHarness::DefaultDesk();
  // With hid2 answering too, both HIDs reach the chooser, which preselects the first entry; the
  // view cancels without selecting, giving 0x4C10.
  Answers(desk.GetDesk(), "hid2", 0x94);
  HidlaneHarness harness(desk);
  ScriptedChooserView view(-1, false);
  harness.Hidlane().SetChooserView(&view);
  ASSERT_EQ(harness.Hidlane().InitialDev(), 0x4C10);
  EXPECT_EQ(view.entries, (std::vector<std::u16string>{
                              u"Pid: 0x0101, Vid: 0x1a40, Level: 2, Port 1, Path:\\\\?\\usb#vid_1a40&pid_0101#2&1#{hid1}",
                              u"Pid: 0x0101, Vid: 0x1a40, Level: 2, Port 2, Path:\\\\?\\usb#vid_1a40&pid_0101#2&2#{hid2}"}));
  EXPECT_EQ(view.shownSelection, 0);
}

TEST(ProbingTest, ListingAndProbesAreLogged) {
  simdesk::DeskBuilder desk = HidlaneHarness::DefaultDesk();
  Only(desk.GetDesk(), "hub0");
  // A copy of hub0 retyped as Hid at instance 11 gives two records with the same ids and path, so
  // the log shows one block per record before the probe result.
  desk.GetDesk().hubs.push_back(desk.GetDesk().hubs.front());
  desk.GetDesk().hubs.back().id = "hid1";
  desk.GetDesk().hubs.back().instance = 11;
  desk.GetDesk().hubs.back().type = Hid;
  desk.GetDesk().hubs.back().extra["probeAddress"] = 0x94;
  HidlaneHarness harness(desk);
  ASSERT_EQ(harness.Hidlane().InitialDev(), 0);
  const std::string path = "\\\\?\\usb#vid_2109&pid_2817#1&3#{hub0}";
  EXPECT_EQ(harness.LogLines(),
            (std::vector<std::string>{"Get Dev count from API ListAllDevice: 0x2",
                                      "U2Hub Index: 0, U2Hub dwInstance: 0xa, Dev Type: 0x2",
                                      "U2Hub hwID: USB\\VID_2109&PID_2817, U2Hub Path: " + path,
                                      "U2Hub PID: 2817, U2Hub VID: 2109", "U2Hub Level: 1, U2Hub Port: 3",
                                      "Hid Index: 1, Hid dwInstance: 0xb, Dev Type: 0x4",
                                      "Hid hwID: USB\\VID_2109&PID_2817, Hid Path: " + path,
                                      "Hid PID: 2817, Hid VID: 2109", "Hid Level: 1, Hid Port: 3",
                                      "Auto Detect Dev Type: Hid", "Auto detect Dev success, dwInstance: 11, Slave: 0x94 Ack",
                                      "Auto detect success Dev count: 1"}));
}

struct ChoiceCase {
  const char* name;
  bool accepted;
  uint32_t index;
  // false passes a null record array.
  bool records;
  int expected;
  uint32_t instance;
};

class ChoiceResultTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceResultTest, GivesTheChosenInstanceOrItsCode) {
  const ChoiceCase& c = GetParam();
  HubDevInfo records[2]{};
  records[0].dwInstance = 31;
  records[1].dwInstance = 32;
  uint32_t instance = 0;
  // The test starts instance at 0, and each failing case expects it to still be 0 afterwards.
  EXPECT_EQ(CHidlane::ChoiceResult(c.accepted, c.index, c.records ? records : nullptr, 2, instance), c.expected);
  EXPECT_EQ(instance, c.instance);
}

// Index 2 equals the count and is already out of range, as is 0xFFFFFFFF; null records give 0x4C0F
// even at index 0, and cancel gives 0x4C10 though index 1 is valid.
INSTANTIATE_TEST_SUITE_P(Linkpost, ChoiceResultTest,
                         ::testing::Values(ChoiceCase{"First", true, 0, true, 0, 31},
                                           ChoiceCase{"Last", true, 1, true, 0, 32},
                                           ChoiceCase{"AtCount", true, 2, true, 0x4C0F, 0},
                                           ChoiceCase{"FarBeyond", true, 0xFFFFFFFF, true, 0x4C0F, 0},
                                           ChoiceCase{"NoRecords", true, 0, false, 0x4C0F, 0},
                                           ChoiceCase{"Cancelled", false, 1, true, 0x4C10, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
