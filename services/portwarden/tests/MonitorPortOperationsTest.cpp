/*
 * Tests MonitorPort's operations against a fake display system holding one monitor, whose DDC
 * device is keyed 100, and a fake clock that records every sleep. Each test first sets fault
 * counters or values on the fake, then calls the port and checks the return code along with the
 * writes, reads, capability lengths requested, panel requests and sleeps that the fake recorded.
 * Across these cases an unknown display gives -2, a failing VCP get or set gives -6, and
 * capability, display-settings and panel failures give -1. Table-driven tests cover checked and
 * unchecked VCP sets and rotation changes between orientations.
 */
#include <gtest/gtest.h>

#include "FakeDisplaySystem.h"
#include "PortwardenTestSupport.h"
#include "clock/FakeClock.h"
#include "common/IpcVcpJob.h"
#include "portwarden/MonitorPort.h"

namespace {

using portwarden::MonitorIdentity;
using portwarden::MonitorPort;
using portwardentest::Edid;
using portwardentest::FakeDisplaySystem;
using services::IpcVcpJob;
using Ms = std::chrono::milliseconds;

// Builds only the two fields the port matches on, the model and the serial.
MonitorIdentity Display(const std::wstring& kModel, const std::wstring& kSerial) {
  MonitorIdentity identity;
  identity.modelName = kModel;
  identity.serialNumber = kSerial;
  return identity;
}

class MonitorOperationsTest : public ::testing::Test {
 protected:
  MonitorOperationsTest() {
    mSystem.Add(1, L"LMR5017", Edid("ZD5017", "A1"));
    // This string has 37 characters, which explains the 38 recorded as the requested length below.
    mSystem.ddc[100].capabilities = "(prot(monitor)type(lcd)vcp(10 12 60))";
    // Each pair is a value and a maximum, so a get of 12h returns 70 and 100.
    mSystem.ddc[100].vcp[0x10] = {50, 100};
    mSystem.ddc[100].vcp[0x12] = {70, 100};
  }
  MonitorPort& Port() {
    // Lazy, so a test can add monitors or faults to mSystem before the port builds its list.
    if (!mPort) mPort = std::make_unique<MonitorPort>(mSystem, mClock, mClock);
    return *mPort;
  }
  FakeDisplaySystem::Ddc& Device() { return mSystem.ddc[100]; }

  FakeDisplaySystem mSystem;
  platform::FakeClock mClock;
  std::unique_ptr<MonitorPort> mPort;
  // kKnown matches the EDID added above. kUnknown shares its model, but no monitor has its serial.
  const MonitorIdentity kKnown = Display(L"ZD5017", L"A1");
  const MonitorIdentity kUnknown = Display(L"ZD5017", L"nope");
};

TEST_F(MonitorOperationsTest, CapabilityStringIsReadWithTheReportedLength) {
  std::string text = "untouched";
  // An unknown display returns -2 before any device call and leaves the output string untouched.
  EXPECT_EQ(Port().GetCapabilityString(kUnknown, &text), -2);
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(Port().GetCapabilityString(kKnown, &text), 0);
  EXPECT_EQ(text, "(prot(monitor)type(lcd)vcp(10 12 60))");
  // One request of 37 + 1 = 38 and no sleeps, so a length reply that succeeds at once costs no
  // waiting.
  EXPECT_EQ(Device().requestedLengths, (std::vector<uint32_t>{38}));
  EXPECT_TRUE(mClock.Sleeps().empty());
  Device().capabilitiesFail = true;
  EXPECT_EQ(Port().GetCapabilityString(kKnown, &text), -1);
}

TEST_F(MonitorOperationsTest, CapabilityLengthIsAskedFiveTimesThenTakenAs260) {
  Device().lengthFailures = 2;
  std::string text;
  EXPECT_EQ(Port().GetCapabilityString(kKnown, &text), 0);
  // Each failed length request is followed by a 50 ms sleep. Two failures give two sleeps, and the
  // third request's length of 38 is used.
  EXPECT_EQ(mClock.Sleeps(), (std::vector<Ms>{Ms(50), Ms(50)}));
  EXPECT_EQ(Device().requestedLengths.back(), 38u);

  Device().lengthFailures = -1;
  EXPECT_EQ(Port().GetCapabilityString(kKnown, &text), 0);
  // Sleeps() keeps growing across calls: 2 from before plus 5 now is 7. After five failed length
  // requests the port reads with 260.
  EXPECT_EQ(mClock.Sleeps().size(), 7u);
  EXPECT_EQ(Device().requestedLengths.back(), 260u);
}

TEST_F(MonitorOperationsTest, CapabilityLengthFromTheDeviceIsBoundedBeforeAllocating) {
  Device().overrideLength = true;
  // The largest value a uint32 can hold. The port clamps it to kMaxCapabilityLength before it asks
  // for that many bytes, and the real string still arrives whole.
  Device().reportedLength = 0xFFFFFFFFu;
  std::string text;
  EXPECT_EQ(Port().GetCapabilityString(kKnown, &text), 0);
  EXPECT_EQ(Device().requestedLengths.back(), MonitorPort::kMaxCapabilityLength);
  EXPECT_EQ(text, "(prot(monitor)type(lcd)vcp(10 12 60))");
}

TEST_F(MonitorOperationsTest, GetReturnsValueAndMaximumInOneAttempt) {
  IpcVcpJob job;
  job.vcpCode = 0x12;
  EXPECT_EQ(Port().ProcessVCP(job, kKnown), 0);
  EXPECT_EQ(job.value, 70);
  EXPECT_EQ(job.maximum, 100);
  Device().readFailures = 1;
  job.value = -5;
  // A failed get is not retried: one read per call gives 2 in total. The job's value keeps -5
  // rather than being overwritten.
  EXPECT_EQ(Port().ProcessVCP(job, kKnown), -6);
  EXPECT_EQ(job.value, -5);
  EXPECT_EQ(Device().reads.size(), 2u);
  // An unknown display returns -2 without touching the device, so the read count stays at 2.
  EXPECT_EQ(Port().ProcessVCP(job, kUnknown), -2);
  EXPECT_EQ(Device().reads.size(), 2u);
}

// One VCP set scenario: the job's check flag, retries, interval and check code, the fake's queued
// faults, and the result, write count, read count and sleep list expected.
struct SetCase {
  const char* name;
  bool check;
  int32_t retryCount;
  int32_t retryInterval;
  uint8_t checkCode;
  int writeFailures;
  int readFailures;
  bool ignoreWrites;
  int expectedResult;
  size_t expectedWrites;
  size_t expectedReads;
  std::vector<Ms> expectedSleeps;
};

void PrintTo(const SetCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class VcpSetTest : public MonitorOperationsTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(VcpSetTest, WritesChecksAndRetriesAsAsked) {
  const SetCase& kCase = GetParam();
  Device().writeFailures = kCase.writeFailures;
  Device().readFailures = kCase.readFailures;
  Device().ignoreWrites = kCase.ignoreWrites;
  IpcVcpJob job;
  job.operation = 1;
  job.vcpCode = 0x10;
  job.value = 80;
  job.check = kCase.check ? 1 : 0;
  job.checkVcpCode = kCase.checkCode;
  job.retryCount = kCase.retryCount;
  job.retryInterval = kCase.retryInterval;
  EXPECT_EQ(Port().ProcessVCP(job, kKnown), kCase.expectedResult);
  EXPECT_EQ(Device().writes.size(), kCase.expectedWrites);
  // Every write, including failed and repeated ones, must carry code 10h and value 80, and every
  // read must be of the check code.
  for (const auto& kWrite : Device().writes) EXPECT_EQ(kWrite, std::make_pair(uint8_t{0x10}, 80u));
  EXPECT_EQ(Device().reads.size(), kCase.expectedReads);
  for (uint8_t code : Device().reads) EXPECT_EQ(code, kCase.checkCode);
  EXPECT_EQ(mClock.Sleeps(), kCase.expectedSleeps);
}

// Trace of CheckedNeverReadsBack: each attempt writes, sleeps 10 ms, reads back and mismatches,
// and a retry sleeps again. With retryCount 2 that gives 3 writes, 3 reads and 3 + 2 = 5 sleeps. A
// retryCount of -1 writes nothing and fails. Cases with an interval of 0 record no sleeps. An
// unchecked set sleeps once after a good write and reads nothing, and it returns -6 at once if
// that write fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, VcpSetTest,
    ::testing::Values(
        SetCase{"CheckedNeverReadsBack", true, 2, 10, 0x10, 0, 0, true, -6, 3, 3,
                {Ms(10), Ms(10), Ms(10), Ms(10), Ms(10)}},
        SetCase{"CheckedRetryZero", true, 0, 10, 0x10, 0, 0, true, -6, 1, 1, {Ms(10)}},
        SetCase{"CheckedNegativeRetryWritesNothing", true, -1, 10, 0x10, 0, 0, false, -6, 0, 0, {}},
        SetCase{"CheckedSucceedsFirstTime", true, 3, 0, 0x10, 0, 0, false, 0, 1, 1, {}},
        SetCase{"CheckedWriteFailsThenSucceeds", true, 2, 5, 0x10, 1, 0, false, 0, 2, 1,
                {Ms(5), Ms(5)}},
        SetCase{"CheckedReadFailsThenSucceeds", true, 2, 0, 0x10, 0, 1, false, 0, 2, 2, {}},
        SetCase{"CheckedOtherCodeDiffers", true, 1, 0, 0x12, 0, 0, false, -6, 2, 2, {}},
        SetCase{"UncheckedWriteFails", false, 5, 10, 0x10, 1, 0, false, -6, 1, 0, {}},
        SetCase{"UncheckedSleepsAndReadsNothing", false, 5, 25, 0x10, 0, 0, true, 0, 1, 0, {Ms(25)}}),
    [](const ::testing::TestParamInfo<SetCase>& kInfo) { return std::string(kInfo.param.name); });

TEST_F(MonitorOperationsTest, CheckedSetComparesTheCheckCodesValue) {
  // The check compares the value read from checkVcpCode, not from the code written. Because 12h
  // already holds 80, the single read of 12h passes even though 10h is never read.
  Device().vcp[0x12] = {80, 100};  // the check code already holds the written value
  IpcVcpJob job;
  job.operation = 1;
  job.vcpCode = 0x10;
  job.value = 80;
  job.check = 1;
  job.checkVcpCode = 0x12;
  EXPECT_EQ(Port().ProcessVCP(job, kKnown), 0);
  EXPECT_EQ(Device().reads, (std::vector<uint8_t>{0x12}));
}

// One rotation scenario: the orientation before the call, the one asked for, and the result,
// width, height and orientation expected afterward.
struct RotationCase {
  const char* name;
  uint32_t current;
  int32_t requested;
  int expectedResult;
  uint32_t width, height, orientation;
};

void PrintTo(const RotationCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class RotationTest : public MonitorOperationsTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationTest, SwapsTheSizeOnlyBetweenLandscapeAndPortrait) {
  const RotationCase& kCase = GetParam();
  const std::wstring kAdapter = FakeDisplaySystem::Adapter(1);
  // Odd orientations start in portrait at 1080x1920 and even ones in landscape at 1920x1080. A
  // swap is expected only when the parity changes: 0 to 1 swaps the size, while 1 to 3 and 0 to 2
  // keep it.
  const uint32_t kW = kCase.current % 2 ? 1080 : 1920;
  const uint32_t kH = kCase.current % 2 ? 1920 : 1080;
  mSystem.settings[kAdapter] = {kW, kH, kCase.current, 0};
  EXPECT_EQ(Port().SetMonitorRotation(kCase.requested, kKnown), kCase.expectedResult);
  EXPECT_EQ(mSystem.settings[kAdapter].pixelWidth, kCase.width);
  EXPECT_EQ(mSystem.settings[kAdapter].pixelHeight, kCase.height);
  EXPECT_EQ(mSystem.settings[kAdapter].orientation, kCase.orientation);
  if (kCase.expectedResult == 0) {
    // The fields mask that the fake records for a change that succeeds, checked only when the
    // change was accepted. Values 4 and -1 are refused with -1 and leave every setting unchanged.
    EXPECT_EQ(mSystem.settings[kAdapter].fields, 0x180080u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RotationTest,
    ::testing::Values(RotationCase{"LandscapeTo90", 0, 1, 0, 1080, 1920, 1},
                      RotationCase{"90To270KeepsSize", 1, 3, 0, 1080, 1920, 3},
                      RotationCase{"270To180", 3, 2, 0, 1920, 1080, 2},
                      RotationCase{"LandscapeTo180", 0, 2, 0, 1920, 1080, 2},
                      RotationCase{"FourIsRefused", 0, 4, -1, 1920, 1080, 0},
                      RotationCase{"NegativeIsRefused", 1, -1, -1, 1080, 1920, 1}),
    [](const ::testing::TestParamInfo<RotationCase>& kInfo) { return std::string(kInfo.param.name); });

TEST_F(MonitorOperationsTest, RotationSeesTheDisplaysOfTheMoment) {
  int32_t angle = -7;
  mSystem.settings[FakeDisplaySystem::Adapter(1)].orientation = 3;
  EXPECT_EQ(Port().GetMonitorRotation(kKnown, &angle), 0);
  EXPECT_EQ(angle, 3);
  // This monitor is added after the port has built its list. Rotation still finds it, so rotation
  // looks up the displays present at the call rather than the cached list.
  mSystem.Add(2, L"LMR5391", Edid("ZE5391", "B2"));  // not in the cached list
  EXPECT_EQ(Port().GetMonitorRotation(Display(L"ZE5391", L"B2"), &angle), 0);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(Port().SetMonitorRotation(1, Display(L"ZE5391", L"B2")), 0);
  EXPECT_EQ(Port().GetMonitorRotation(kUnknown, &angle), -2);
  EXPECT_EQ(Port().SetMonitorRotation(1, kUnknown), -2);
  // A settings read fault fails both get and set with -1, since set reads the current mode before
  // it changes it.
  mSystem.settingsReadFails = true;
  EXPECT_EQ(Port().GetMonitorRotation(kKnown, &angle), -1);
  EXPECT_EQ(Port().SetMonitorRotation(1, kKnown), -1);
  mSystem.settingsReadFails = false;
  mSystem.settingsChangeFails = true;
  EXPECT_EQ(Port().SetMonitorRotation(1, kKnown), -1);
}

TEST_F(MonitorOperationsTest, BrightnessSendsTheLevelsLowByteToThePanel) {
  // 0x1F4 is 500, and only its low byte 0xF4 reaches the panel, after a leading 0 and twice over.
  // panelOpen returns to 0, so the panel handle is closed both after success and after a failed
  // request.
  EXPECT_EQ(Port().SetMonitorBrightness(0x1F4, kKnown), 0);
  EXPECT_EQ(mSystem.panelRequest, (std::vector<uint8_t>{0, 0xF4, 0xF4}));
  EXPECT_EQ(mSystem.panelOpen, 0);
  EXPECT_EQ(Port().SetMonitorBrightness(10, kUnknown), -2);
  mSystem.panelRequestFails = true;
  EXPECT_EQ(Port().SetMonitorBrightness(10, kKnown), -1);
  EXPECT_EQ(mSystem.panelOpen, 0);
  mSystem.panelPresent = false;
  EXPECT_EQ(Port().SetMonitorBrightness(10, kKnown), -1);
}

}  // namespace
