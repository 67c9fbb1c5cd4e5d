/*
 * Drives OptionDialog and DeviceChooser through recording views instead of windows. Each view
 * stores what the dialog sets on its controls, and when the dialog runs it modally, the view calls
 * a script that plays the user. OptionDialogTest builds a HidlaneHarness over a desk holding two
 * devices of type BB, writes the settings text, then shows the dialog. Assertions then read back
 * the recorded controls, the messages and the Setting.ini in the harness folder. Parameterised
 * suites cover failed detects, a failed second detect, check-box conflicts, and the chooser's
 * entries and choice.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "HidlaneHarness.h"
#include "OptionDialog.h"

namespace {

using linkpost::DeviceChooser;
using linkpost::OptionDialog;

// Records what the dialog shows and plays the user with a script.
class ScriptedOptionView : public linkpost::OptionDialogView {
 public:
  // The maps keep only the last value set for each control id, so a test compares the state the
  // dialog leaves behind rather than the sequence of calls.
  void SetEnabled(int control, bool enabled) override { this->enabled[control] = enabled; }
  void SetChecked(int control, bool checked) override { this->checked[control] = checked; }
  void SetText(int control, const std::u16string& kText) override { texts[control] = kText; }
  // The control id is dropped because the dialog has a single list, so one entries vector is
  // enough.
  void SetEntries(int, const std::vector<std::u16string>& kEntries, int selected) override {
    entries = kEntries;
    selection = selected;
  }
  // Stored in the order minimum, maximum, line size, position; ucSpeedIndex=2 therefore reads back
  // as {0, 3, 1, 2}.
  void SetSlider(int, int minimum, int maximum, int lineSize, int position) override {
    slider = {minimum, maximum, lineSize, position};
  }
  void ShowMessage(const std::u16string& kText) override { messages.push_back(kText); }
  // The script runs synchronously inside Show. With a null script the dialog opens and returns
  // without any user action, which is how the opening state is checked.
  void RunModal(OptionDialog& dialog) override {
    if (script) script(dialog);
  }

  std::function<void(OptionDialog&)> script;
  std::map<int, bool> enabled;
  std::map<int, bool> checked;
  std::map<int, std::u16string> texts;
  std::vector<std::u16string> entries;
  // Starts at -2, which is neither 0 nor the -1 the dialog sends for an empty list, so a test can
  // tell whether SetEntries ran at all.
  int selection = -2;
  std::vector<int> slider;
  std::vector<std::u16string> messages;
};

class OptionDialogTest : public ::testing::Test {
 protected:
  // hub0 and hid1 of the default desk, and two devices of type 1.
  static simdesk::DeskBuilder Desk() {
    // The default desk holds hub0, hid1 and hid2. After bb1 is appended, index 2 is still hid2.
    // Once it is erased and bb2 is added, the order is hub0, hid1, bb1, bb2, and the listed
    // entries read Dev Index: 2 and 3.
    simdesk::DeskBuilder desk = HidlaneHarness::DefaultDesk();
    desk.AddHub("bb1", 21, "00a1", "0bda", 3, 4, BB);
    desk.GetDesk().hubs.erase(desk.GetDesk().hubs.begin() + 2);  // hid2
    desk.AddHub("bb2", 22, "00B2", "0bdb", 5, 6, BB);
    return desk;
  }

  OptionDialogTest() : mHarness(Desk()) {}

  // The settings are written before the dialog is created, so its opening reads them. Show returns
  // only after RunModal has run the script.
  void Run(const std::string& kSettings, std::function<void(OptionDialog&)> script) {
    mHarness.Settings(kSettings);
    mView.script = std::move(script);
    OptionDialog dialog(mHarness.Hidlane(), mView);
    dialog.Show();
  }
  // The file always starts with the [Linkpost] header, so expected contents prepend it to the
  // section body.
  std::string SettingsFile() const { return mHarness.Folder().Read("Setting.ini"); }

  HidlaneHarness mHarness;
  ScriptedOptionView mView;
};

TEST_F(OptionDialogTest, OpeningShowsTheSettings) {
  Run("bStopIsp=1\nbAutoDectectDev=0\nucSpeedIndex=2\n", nullptr);
  // The four device fields start disabled. Box 3020 follows bAutoDectectDev=0, box 3024 follows
  // bStopIsp=1, and box 1000 is unchecked when its key is absent.
  EXPECT_EQ(mView.enabled, (std::map<int, bool>{{3008, false}, {3009, false}, {3010, false}, {3011, false}}));
  EXPECT_EQ(mView.checked, (std::map<int, bool>{{3020, false}, {3024, true}, {1000, false}}));
  EXPECT_EQ(mView.slider, (std::vector<int>{0, 3, 1, 2}));
  EXPECT_TRUE(mView.entries.empty());
  EXPECT_TRUE(mView.messages.empty());
}

TEST_F(OptionDialogTest, DetectListsTheDevicesOfTypeOneAndShowsTheFirst) {
  Run("", [](OptionDialog& d) { d.Detect(); });
  // Only bb1 and bb2 are counted. The fields show the first one, with its pid text "00a1" given a
  // 0x prefix and the case kept as written. Detect leaves the Hidlane unbound.
  EXPECT_EQ(mView.messages, (std::vector<std::u16string>{u"Device Count: 2"}));
  EXPECT_EQ(mView.entries, (std::vector<std::u16string>{u"Dev Index: 2", u"Dev Index: 3"}));
  EXPECT_EQ(mView.selection, 0);
  EXPECT_EQ(mView.texts, (std::map<int, std::u16string>{{3008, u"0x00a1"}, {3009, u"0x0bda"}, {3010, u"3"},
                                                       {3011, u"4"}}));
  EXPECT_FALSE(mHarness.Hidlane().Bound());
}

TEST_F(OptionDialogTest, OkWritesEverySettingInOrder) {
  // The keys in before keep their place and value; keys the file lacked follow in the order OK
  // writes them. For example, the pid text "00B2" is written as ulPid=0xb2, and the vid "0bdb" as
  // ulVid=0xbdb.
  const std::string before = "bPrintLog=1\nulDevInst=5\nwcszDevPath=\\\\?\\a\nucSpeedIndex=2\n";
  Run(before, [](OptionDialog& d) {
    d.Detect();
    // Selecting entry 1 switches the fields to bb2, which is why field 3008 ends as 0x00B2.
    d.Select(1);
    d.Ok();
  });
  EXPECT_EQ(mView.texts[3008], u"0x00B2");
  EXPECT_EQ(SettingsFile(), "[Linkpost]\n" + before +
                                "bAutoDectectDev=1\nbIgnoreLevelPort=1\nulPid=0xb2\nulVid=0xbdb\nulLevel=5\n"
                                "ulPort=6\nbStopIsp=0\nbUseDevInstOpenDev=0\n"
                                "ulUpdateScalerPollingDelayTime=1000\nulUpdateScalerPollingCount=30\n");
}

struct DetectCase {
  const char* name;
  // The harness is given the library path; an empty path means no library is loaded.
  std::string library;  // empty: none
  std::function<void(simdesk::Desk&)> desk;
  std::u16string message;
};

class DetectFailureTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectFailureTest, ShowsItsMessageAndOkWritesNothing) {
  const DetectCase& c = GetParam();
  simdesk::DeskBuilder desk = HidlaneHarness::DefaultDesk();
  // The desk is altered before the harness is built, so the harness starts with the fault already
  // in place.
  if (c.desk) c.desk(desk.GetDesk());
  HidlaneHarness harness(desk, c.library);
  harness.Settings("");
  ScriptedOptionView view;
  view.script = [](OptionDialog& d) {
    d.Detect();
    d.Ok();
  };
  OptionDialog(harness.Hidlane(), view).Show();
  // Exactly one message: the OK after a failed detect shows nothing further.
  EXPECT_EQ(view.messages, std::vector<std::u16string>{c.message});
  EXPECT_TRUE(view.entries.empty());
  // Only the header remains, so OK after a failed detect writes no key at all.
  EXPECT_EQ(harness.Folder().Read("Setting.ini"), "[Linkpost]\n");
  EXPECT_FALSE(harness.Hidlane().Bound());
}

// A missing library and a library lacking an entry give the same message, as do a failing listing
// and a failing log setup. In OnlyHid, erasing the first two hubs leaves hid2, which is listed but
// not counted, so the result is a count of 0 rather than "Cannot find device!".
const DetectCase kDetectCases[] = {
    {"NoLibrary", "", nullptr, u"Load Nodewired dll fail!"},
    {"EntryMissing", "StandInVariants/libNodewireNoI2CRead.so", nullptr, u"Load Nodewired dll fail!"},
    {"ListingFails", HidlaneHarness::kNodewire, [](simdesk::Desk& d) { d.hubFaults.listAllDevFails = true; },
     u"Get device info fail!"},
    {"LogSetUpFails", HidlaneHarness::kNodewire, [](simdesk::Desk& d) { d.extra["hidConfigLogFails"] = true; },
     u"Get device info fail!"},
    {"NoDevice", HidlaneHarness::kNodewire, [](simdesk::Desk& d) { d.hubs.clear(); }, u"Cannot find device!"},
    // HID devices are listed but not offered.
    {"OnlyHid", HidlaneHarness::kNodewire,
     [](simdesk::Desk& d) { d.hubs.erase(d.hubs.begin(), d.hubs.begin() + 2); }, u"Device Count: 0"},
};

// Each case name becomes the test name suffix, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Linkpost, DetectFailureTest, ::testing::ValuesIn(kDetectCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RedetectCase {
  const char* name;
  std::function<void(simdesk::Desk&)> breakDesk;
  std::u16string message;
};

// Inherits the fixture, so these cases use the two-BB desk and Run.
class FailedRedetectTest : public OptionDialogTest, public ::testing::WithParamInterface<RedetectCase> {};

// A failed listing after a good one leaves nothing to choose: the entries, the selection and
// the fields of the old listing go with its records, and OK writes nothing.
TEST_P(FailedRedetectTest, ForgetsTheEarlierListing) {
  const RedetectCase& c = GetParam();
  Run("", [&](OptionDialog& d) {
    d.Detect();
    // A fatal assertion inside the lambda returns only from the script, so the rest of the script
    // is skipped but the checks after Run still execute.
    ASSERT_EQ(d.Selection(), 0);
    // The desk is changed while the dialog is open, so the second Detect sees the fault.
    mHarness.ChangeDesk(c.breakDesk);
    d.Detect();
    EXPECT_TRUE(d.Records().empty());
    EXPECT_TRUE(d.Shown().empty());
    EXPECT_EQ(d.Selection(), -1);
    // Selecting on an empty list is ignored and the selection stays -1.
    d.Select(0);
    EXPECT_EQ(d.Selection(), -1);
    d.Ok();
  });
  EXPECT_EQ(mView.messages, (std::vector<std::u16string>{u"Device Count: 2", c.message}));
  EXPECT_TRUE(mView.entries.empty());
  EXPECT_EQ(mView.selection, -1);
  // Each field is set to empty text rather than being left showing the old device.
  EXPECT_EQ(mView.texts, (std::map<int, std::u16string>{{3008, u""}, {3009, u""}, {3010, u""}, {3011, u""}}));
  EXPECT_EQ(SettingsFile(), "[Linkpost]\n");
}

const RedetectCase kRedetectCases[] = {
    {"ListingFails", [](simdesk::Desk& d) { d.hubFaults.listAllDevFails = true; }, u"Get device info fail!"},
    {"NoDevice", [](simdesk::Desk& d) { d.hubs.clear(); }, u"Cannot find device!"},
};

INSTANTIATE_TEST_SUITE_P(Linkpost, FailedRedetectTest, ::testing::ValuesIn(kRedetectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionDialogTest, DetectClosesAnOpenedDevice) {
  // The harness settings make InitialDev open hid1; the assertion confirms a device is open before
  // the dialog runs.
  mHarness.SettingsForHid1();
  ASSERT_EQ(mHarness.Hidlane().InitialDev(), 0);
  mView.script = [](OptionDialog& d) { d.Detect(); };
  OptionDialog(mHarness.Hidlane(), mView).Show();
  EXPECT_FALSE(mHarness.Hidlane().Opened());
  const auto names = mHarness.CallNames();
  // Detect closes the open device exactly once.
  EXPECT_EQ(std::count(names.begin(), names.end(), "NW_CloseDevice"), 1);
  // The next transfer opens again.
  EXPECT_EQ(mHarness.Hidlane().I2CWriteByte(0x94, 0x20, 1), 0);
  EXPECT_TRUE(mHarness.Hidlane().Opened());
}

struct ClickCase {
  const char* name;
  std::string settings;
  std::function<void(OptionDialog&)> clicks;
  std::vector<std::u16string> messages;
  std::map<int, bool> checksAfter;  // boxes the dialog set again after opening
  std::string fileAfter;            // section body afterwards
};

class CheckBoxTest : public OptionDialogTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(CheckBoxTest, ClicksWriteAtOnceUnlessTheyConflict) {
  const ClickCase& c = GetParam();
  mHarness.Settings(c.settings);
  mView.script = [&](OptionDialog& d) {
    // Clearing inside the script drops the check states set at opening, so checksAfter holds only
    // boxes the dialog changed in response to clicks.
    mView.checked.clear();
    c.clicks(d);
    // Cancel ends the dialog, so fileAfter shows what each click wrote immediately.
    d.Cancel();
  };
  OptionDialog(mHarness.Hidlane(), mView).Show();
  EXPECT_EQ(mView.messages, c.messages);
  EXPECT_EQ(mView.checked, c.checksAfter);
  EXPECT_EQ(SettingsFile(), "[Linkpost]\n" + c.fileAfter);
}

// DevInstConflictsWithAutoDetect starts from empty settings and still conflicts, so an absent
// bAutoDectectDev counts as checked. An unchecked box appends its key (bAutoDectectDev=0) after
// the existing ones.
const ClickCase kClickCases[] = {
    {"AutoDetectConflictsWithDevInst", "bAutoDectectDev=0\nbUseDevInstOpenDev=1\n",
     [](OptionDialog& d) { d.AutoDetectClicked(true); }, {u"Conflict With Use Dev Inst Open Dev!"}, {{3020, false}},
     "bAutoDectectDev=0\nbUseDevInstOpenDev=1\n"},
    {"AutoDetectUnchecked", "bUseDevInstOpenDev=1\n", [](OptionDialog& d) { d.AutoDetectClicked(false); }, {}, {},
     "bUseDevInstOpenDev=1\nbAutoDectectDev=0\n"},
    {"AutoDetectChecked", "bAutoDectectDev=0\n", [](OptionDialog& d) { d.AutoDetectClicked(true); }, {}, {},
     "bAutoDectectDev=1\n"},
    {"DevInstConflictsWithAutoDetect", "", [](OptionDialog& d) { d.DevInstClicked(true); },
     {u"Conflict With Auto Detect Dev!"}, {{1000, false}}, ""},
    {"DevInstAfterAutoDetectCleared", "",
     [](OptionDialog& d) {
       // Clearing auto detect first removes the conflict, so the following DevInst click is
       // written.
       d.AutoDetectClicked(false);
       d.DevInstClicked(true);
     },
     {}, {}, "bAutoDectectDev=0\nbUseDevInstOpenDev=1\n"},
    {"StopIspKeptAfterCancel", "", [](OptionDialog& d) { d.StopIspClicked(true); }, {}, {}, "bStopIsp=1\n"},
};

INSTANTIATE_TEST_SUITE_P(Linkpost, CheckBoxTest, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

HubDevInfo Record(const std::u16string& kPid, uint32_t level, const std::u16string& kPath) {
  // Zero-initialising the record means the copied characters are followed by zeros, as long as
  // they leave room in the pid and path arrays. Port is always level + 1, so level 2 gives port 3.
  HubDevInfo record{};
  record.type = Hid;
  kPid.copy(record.pid, kPid.size());
  std::u16string(u"1a40").copy(record.vid, 4);
  record.level = level;
  record.port = level + 1;
  kPath.copy(record.path, kPath.size());
  return record;
}

class RecordingChooserView : public linkpost::DeviceChooserView {
 public:
  explicit RecordingChooserView(std::function<void(DeviceChooser&)> script) : mScript(std::move(script)) {}
  void ShowEntries(const std::vector<std::u16string>& kEntries, int selected) override {
    entries = kEntries;
    selection = selected;
  }
  // The script is called without a null check, so every case must supply one.
  void RunModal(DeviceChooser& chooser) override { mScript(chooser); }
  std::vector<std::u16string> entries;
  int selection = -2;

 private:
  std::function<void(DeviceChooser&)> mScript;
};

struct ChooserCase {
  const char* name;
  // Only the first count records are considered by the chooser.
  uint32_t count;
  // Indexes into the records, in the order the entries are shown.
  std::vector<uint32_t> candidates;
  std::function<void(DeviceChooser&)> user;
  size_t entries;
  bool accepted;
  uint32_t chosen;
};

class DeviceChooserTest : public ::testing::TestWithParam<ChooserCase> {};

TEST_P(DeviceChooserTest, EntriesAndChoice) {
  const ChooserCase& c = GetParam();
  const HubDevInfo records[3] = {Record(u"0001", 1, u"p0"), Record(u"0002", 2, u"p1"), Record(u"0003", 3, u"p2")};
  // Each entry is a candidate: with {0, 2}, entry 0 is record 0 and entry 1 is record 2.
  DeviceChooser chooser(records, c.count, c.candidates);
  RecordingChooserView view(c.user);
  chooser.Show(view);
  EXPECT_EQ(view.entries.size(), c.entries);
  // The list starts at entry 0 when entries are shown and at -1 when none are.
  EXPECT_EQ(view.selection, c.entries == 0 ? -1 : 0);
  EXPECT_EQ(chooser.Accepted(), c.accepted);
  EXPECT_EQ(chooser.ChosenIndex(), c.chosen);
}

// Select(1) with {0, 2} chooses record 2. Select(2) is past the two entries and is ignored, so OK
// takes {1, 2}[0] = 1. Cancel still reports the selected record 2, but not accepted. With a single
// candidate or a single record, no list is shown and ChosenIndex reads 0.
const ChooserCase kChooserCases[] = {
    {"OkTakesTheFirst", 3, {0, 2}, [](DeviceChooser& d) { d.Ok(); }, 2, true, 0},
    {"OkTakesTheSelected", 3, {0, 2}, [](DeviceChooser& d) { d.Select(1), d.Ok(); }, 2, true, 2},
    {"SelectionBeyondTheListIgnored", 3, {1, 2}, [](DeviceChooser& d) { d.Select(2), d.Ok(); }, 2, true, 1},
    {"Cancel", 3, {0, 2}, [](DeviceChooser& d) { d.Select(1), d.Cancel(); }, 2, false, 2},
    {"OneCandidateShowsNothing", 3, {1}, [](DeviceChooser& d) { d.Ok(); }, 0, true, 0},
    {"OneRecordShowsNothing", 1, {0, 0}, [](DeviceChooser& d) { d.Ok(); }, 0, true, 0},
};

INSTANTIATE_TEST_SUITE_P(Linkpost, DeviceChooserTest, ::testing::ValuesIn(kChooserCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceChooserTest, EntryText) {
  const HubDevInfo records[2] = {Record(u"00ab", 7, u"\\\\?\\hid#1"), Record(u"0002", 2, u"p1")};
  DeviceChooser chooser(records, 2, {1, 0});
  // Entries follow the candidate order {1, 0}. Port has no colon after it, and the path is
  // appended directly after "Path:".
  EXPECT_EQ(chooser.Entries(), (std::vector<std::u16string>{u"Pid: 0x0002, Vid: 0x1a40, Level: 2, Port 3, Path:p1",
                                                            u"Pid: 0x00ab, Vid: 0x1a40, Level: 7, Port 8, Path:\\\\?\\hid#1"}));
}

}  // namespace
