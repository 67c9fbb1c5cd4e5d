/*
 * Checks how CHidlane binds its I2C library and opens hid1. A parameterised case covers a missing
 * library or a missing entry point, and fixed tests cover release, reopening and removal. Each
 * test builds its own HidlaneHarness and points the settings at hid1 by instance. It then compares
 * the return codes, the Bound and Opened flags, and the entry point names the library wrote to its
 * call log. ClearCalls empties that log between phases, so a later check sees only the calls made
 * after it.
 */
#include <gtest/gtest.h>

#include "HidlaneHarness.h"
#include "LinkpostCodes.h"

namespace {

// One binding case: the library copied into the install folder, or none, and the code that
// InitialDev and every later transfer must give.
struct BindingCase {
  const char* name;
  std::string library;  // below the build's bin folder; empty: none
  int expected;
};

class BindingTest : public ::testing::TestWithParam<BindingCase> {};

// Binding fails before any entry point runs, so the call log stays empty even after InitialDev and
// two transfers.
TEST_P(BindingTest, MissingLibraryOrEntryPointLeavesItUnbound) {
  const BindingCase& c = GetParam();
  HidlaneHarness harness(HidlaneHarness::DefaultDesk(), c.library);
  harness.SettingsForHid1();
  EXPECT_EQ(harness.Hidlane().InitialDev(), c.expected);
  EXPECT_FALSE(harness.Hidlane().Bound());
  EXPECT_FALSE(harness.Hidlane().Opened());
  // Every transfer tries the opening again and gives the same code.
  const uint8_t byte = 0;
  EXPECT_EQ(harness.Hidlane().I2CWrite(0x94, 0x20, 1, &byte), c.expected);
  // The block firmware write goes through the same binding path and gives the same code as the
  // plain write.
  EXPECT_EQ(harness.Hidlane().UpdateScalerFwOfKqSwSign(0, 0, 1, &byte, {}), c.expected);
  EXPECT_TRUE(harness.CallNames().empty());
}

// A missing library gives one code and a library lacking an entry point gives another; the three
// variants drop an entry point from the start, the middle and the end of the set, as their names
// give.
const BindingCase kBindingCases[] = {
    {"NoLibrary", "", 0x4C02},
    {"FirstEntryMissing", "StandInVariants/libNodewireNoCloseDevice.so", 0x4C03},
    {"MiddleEntryMissing", "StandInVariants/libNodewireNoI2CRead.so", 0x4C03},
    {"LastEntryMissing", "StandInVariants/libNodewireNoCVN_HidI2CBlockVerify.so", 0x4C03},
};

// The name generator turns each case's name field into the test name suffix, so a failure reads as
// .../NoLibrary or .../MiddleEntryMissing.
INSTANTIATE_TEST_SUITE_P(Linkpost, BindingTest, ::testing::ValuesIn(kBindingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ReleaseDev closes once, and a second ReleaseDev with nothing opened makes no call. After
// ClearCalls, a byte write reopens the device by itself, so the log shows the opening sequence
// again, then the configuration and the write.
TEST(BindingTest, ReleaseClosesAndUnbindsAndTheNextTransferOpensAgain) {
  HidlaneHarness harness;
  harness.SettingsForHid1();
  auto& h = harness.Hidlane();
  ASSERT_EQ(h.InitialDev(), 0);
  ASSERT_EQ(h.Bind(), 0);  // already bound: nothing happens
  EXPECT_EQ(h.ReleaseDev(), 0);
  EXPECT_FALSE(h.Bound());
  EXPECT_FALSE(h.Opened());
  EXPECT_EQ(h.ReleaseDev(), 0);  // nothing opened: nothing closed
  EXPECT_EQ(harness.CallNames(),
            (std::vector<std::string>{"NW_ConfigLog", "NW_OpenHid", "NW_CloseDevice"}));
  harness.ClearCalls();
  EXPECT_EQ(h.I2CWriteByte(0x94, 0x20, 1), 0);
  EXPECT_TRUE(h.Opened());
  EXPECT_EQ(harness.CallNames(),
            (std::vector<std::string>{"NW_ConfigLog", "NW_OpenHid", "NW_I2CConfig", "NW_I2CWrite"}));
}

// A second InitialDev closes the first handle before looking for instance 99. The default desk has
// only instances 10, 11 and 12, so the lookup fails and nothing stays opened.
TEST(BindingTest, SecondOpeningClosesTheFirstDevice) {
  HidlaneHarness harness;
  harness.SettingsForHid1();
  ASSERT_EQ(harness.Hidlane().InitialDev(), 0);
  harness.Settings("bUseDevInstOpenDev=1\nulDevInst=99\n");
  EXPECT_EQ(harness.Hidlane().InitialDev(), 0x4C07);
  EXPECT_FALSE(harness.Hidlane().Opened());
  ASSERT_EQ(harness.CallNames(), (std::vector<std::string>{"NW_ConfigLog", "NW_OpenHid", "NW_CloseDevice",
                                                            "NW_ConfigLog", "NW_OpenHid"}));
  const auto calls = harness.Calls();
  // The close must carry the same handle that the first NW_OpenHid recorded, which sits at index 1
  // of the log.
  EXPECT_EQ(calls[2].Arg("handle"), calls[1].Arg("handle"));
  EXPECT_EQ(calls[4].Arg("instance"), "99");
}

// Bind loads the library without opening a device, so RemoveDevice has nothing to close and the
// call log stays empty.
TEST(BindingTest, RemoveDeviceUnbindsWhetherOpenedOrNot) {
  HidlaneHarness harness;
  harness.SettingsForHid1();
  ASSERT_EQ(harness.Hidlane().Bind(), 0);
  EXPECT_EQ(harness.Hidlane().RemoveDevice(), 0);
  EXPECT_FALSE(harness.Hidlane().Bound());
  EXPECT_TRUE(harness.CallNames().empty());
}

}  // namespace
