// The real Hubcourier library against the real Hubwarden program, Chipgate and the hub
// library stand-in on a private desk with two hub-attached monitors.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ClosingServiceSleeper.h"
#include "InterfaceCase.h"
#include "ServiceDesk.h"
#include "hubcourier/Hubcourier.h"
#include "hubcourier/HubcourierImpl.h"
#include "clock/FakeClock.h"
#include "hubwarden/HubwardenWire.h"
#include "portwarden/PortwardenWire.h"
#include "process/NamedMutex.h"

namespace {

using portcouriertest::ClosingServiceSleeper;
using portcouriertest::ServiceDesk;

// One flash bank in bytes. SetUp fills s1.bin with four banks of zeros, and the scaler update test
// expects an image sent with startBank 1 to begin at byte 65536 while bank 0 stays zero.
constexpr std::size_t kBank = 65536;

// Counts lines that contain kText anywhere, so a line holding it twice still counts once; the
// tests use it on the service log to check how often an entry was written.
int CountContaining(const std::vector<std::string>& kLines, const std::string& kText) {
  return static_cast<int>(std::count_if(kLines.begin(), kLines.end(), [&](const std::string& kLine) {
    return kLine.find(kText) != std::string::npos;
  }));
}

class HubcourierEndToEndTest : public ::testing::Test {
 protected:
  // The desk takes the name of the service program it runs; gtest builds a fresh fixture for each
  // test, so no desk state passes from one test to the next.
  HubcourierEndToEndTest() : mDesk("Hubwarden") {}

  // Two hubs with one monitor each: left on hub1 gets capabilities and a VCP table, right on hub2
  // gets neither here. Write runs only after every Builder call, so the written desk holds all
  // four entries.
  void SetUp() override {
    mDesk.Builder().AddHub("hub1", 11, "2817", "2109", 1, 2);
    mDesk.Builder().AddHub("hub2", 12, "2817", "2109", 1, 3);
    // AddHubMonitor returns a reference, so the capabilities and VCP value set on it below end up
    // in the desk that Write puts out.
    auto& left = mDesk.Builder().AddHubMonitor("left", "hub1", "ZD5017", "s1", "s1.bin", "LEFT00000001");
    left.capabilities = "(prot(monitor)type(lcd)model(ZD5017)vcp(10 12 60))";
    // VCP code 0x10 starts at 50 with maximum 100; the ProcessVCP tests read that maximum back
    // after their own set.
    left.vcp[0x10] = {50, 100, false};
    mDesk.Builder().AddHubMonitor("right", "hub2", "ZD6180", "s2", "s2.bin", "RIGHT0000002");
    mDesk.Write();
    // s1.bin is the flash file given to left; 4 × 65536 zero bytes let the scaler test see exactly
    // which bytes an update overwrote, and that a refused update left every byte alone.
    std::ofstream(DeskFile("s1.bin"), std::ios::binary) << std::string(4 * kBank, '\0');
  }

  // Keeps the desk path up to and including its last slash, e.g. "a/b/desk" gives "a/b/" + kName;
  // with no slash rfind gives npos, npos + 1 wraps to 0 and the name is returned alone.
  std::string DeskFile(const std::string& kName) const {
    return mDesk.DeskPath().substr(0, mDesk.DeskPath().rfind('/') + 1) + kName;
  }
  // Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
  std::string ReadDeskFile(const std::string& kName) const {
    std::ifstream in(DeskFile(kName), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  // Sets only the serial number, which is how these tests pick a monitor; the read test below
  // shows that also setting a model name makes the same monitor unfound.
  static Hubcourier::DisplayEDIDInfo Display(const std::wstring& kSerial) {
    Hubcourier::DisplayEDIDInfo display;
    display.serialNumber = kSerial;
    return display;
  }

  // Writes the bytes as given into the desk folder, replacing any earlier file of that name, and
  // returns the full path.
  std::string FirmwareFile(const std::string& kName, std::vector<char> bytes) {
    const std::string kPath = DeskFile(kName);
    std::ofstream(kPath, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return kPath;
  }

  ServiceDesk mDesk;
};

TEST_F(HubcourierEndToEndTest, StartsTheServiceListsTheHubDisplaysAndEndsWithTheLastClient) {
  // Before any client exists the service's mutex is free, so the check inside the block shows that
  // the client's constructor started the service.
  ASSERT_FALSE(platform::NamedMutex::IsHeld("HubwardenMutex"));
  {
    Hubcourier client;
    EXPECT_TRUE(platform::NamedMutex::IsHeld("HubwardenMutex"));
    EXPECT_EQ(client.Version(), "1.4.0.0");
    // Three placeholder entries check that the call resizes the vector to the two monitors found
    // instead of filling the slots it was given.
    std::vector<Hubcourier::DisplayEDIDInfo> displays(3);
    ASSERT_EQ(client.GetAllDisplayEDID(displays), 0);
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[0].serialNumber, L"LEFT00000001");
    EXPECT_EQ(displays[1].serialNumber, L"RIGHT0000002");
    // Only the serial numbers come back filled; model name and EDID are empty, as the log line
    // checked below also records.
    EXPECT_TRUE(displays[0].modelName.empty());
    EXPECT_TRUE(displays[0].edid.empty());
  }
  // Leaving the block destroyed the only client, and the service is expected to end after its last
  // client is gone.
  EXPECT_TRUE(mDesk.WaitForServiceEnd());
  const std::vector<std::string> kLog = mDesk.LogLines();
  EXPECT_EQ(CountContaining(kLog, "[CvnWrapper Init] Functions loaded"), 2);
  // The service logs each listed display with its index; the empty model name shows as the blank
  // between "=" and ",".
  EXPECT_EQ(CountContaining(kLog, "[IpcGetAllDisplayEDID] 1 : model name =  , sn = RIGHT0000002 , EDID size = 0"), 1);
}

TEST_F(HubcourierEndToEndTest, ReadsCapabilitiesVersionsAndVcpValues) {
  Hubcourier client;
  Hubcourier::DisplayEDIDInfo left = Display(L"LEFT00000001");
  std::string capabilities;
  ASSERT_EQ(client.GetCapabilityString(left, capabilities), 0);
  const std::string kText = "(prot(monitor)type(lcd)model(ZD5017)vcp(10 12 60))";
  // The string carries the capability text plus one trailing NUL byte, so its size is the text
  // length plus one.
  EXPECT_EQ(capabilities, kText + std::string(1, '\0'));

  // A set of code 0x10 to 73 with check on and checkVcpCode on the same code, allowing two
  // retries; the test expects success and check still true afterwards.
  Hubcourier::JobData set;
  set.operation = 1;
  set.value = 73;
  set.vcpCode = 0x10;
  set.checkVcpCode = 0x10;
  set.check = true;
  set.retryCount = 2;
  EXPECT_EQ(client.ProcessVCP(left, set), 0);
  EXPECT_TRUE(set.check);
  // Leaving operation at its default reads the code back: the test expects the 73 just written and
  // the desk's maximum of 100.
  Hubcourier::JobData get;
  get.vcpCode = 0x10;
  ASSERT_EQ(client.ProcessVCP(left, get), 0);
  EXPECT_EQ(get.value, 73);
  EXPECT_EQ(get.maximum, 100);

  // "kept" shows whether a call writes its output: the found monitor's hub version replaces it
  // with "1.0" plus a NUL, while the unknown serial leaves it as is and returns -2.
  std::string hubVersion = "kept";
  EXPECT_EQ(client.GetHubVersion(left, hubVersion), 0);
  EXPECT_EQ(hubVersion, std::string("1.0") + '\0');
  std::string scalerVersion = "kept";
  Hubcourier::DisplayEDIDInfo missing = Display(L"NOBODY000000");
  EXPECT_EQ(client.GetScalerVersion(missing, scalerVersion), -2);
  EXPECT_EQ(scalerVersion, "kept");
  Hubcourier::DisplayEDIDInfo named = left;
  named.modelName = L"ZD5017";
  // Adding modelName "ZD5017" to the left monitor's serial makes the lookup fail with -2, so a
  // display is matched on more than its serial.
  EXPECT_EQ(client.GetCapabilityString(named, capabilities), -2);
}

TEST_F(HubcourierEndToEndTest, CarriesRawCommandsAndRefusesImpossibleReadSizes) {
  // WriteArray and WriteAndReadArray are called on HubcourierImpl here, not on Hubcourier.
  HubcourierImpl client;
  const Hubcourier::DisplayEDIDInfo kRight = Display(L"RIGHT0000002");
  EXPECT_EQ(client.WriteArray(kRight, 50, {0x84, 0x90, 0x30, 0x01, 0x02}), 0);
  std::vector<std::uint8_t> reply;
  // The reply is six bytes, fewer than the eight allowed; its first byte 0x85 is 0x80 plus the
  // five bytes that follow it.
  ASSERT_EQ(client.WriteAndReadArray(kRight, 50, {0x82, 0x91, 0x30}, 8, reply), 0);
  EXPECT_EQ(reply, (std::vector<std::uint8_t>{0x85, 0x91, 0x00, 0x30, 0x01, 0x02}));
  // Read sizes 1, 0 and -4 are refused with -6 and reply keeps its 0xEE marker; only the first,
  // good read shows in the log checked below.
  for (int size : {1, 0, -4}) {
    reply = {0xEE};
    EXPECT_EQ(client.WriteAndReadArray(kRight, 50, {0x82, 0x91, 0x30}, size, reply), -6) << size;
    EXPECT_EQ(reply, std::vector<std::uint8_t>{0xEE});
  }
  // Nothing of the refused reads reached the hub.
  EXPECT_EQ(CountContaining(mDesk.LogLines(), "[CvnWrapper WriteAndReadArray] index ="), 1);
}

TEST_F(HubcourierEndToEndTest, WritesHubFirmwareWithProgressAndRefusesAMissingFile) {
  Hubcourier client;
  Hubcourier::DisplayEDIDInfo left = Display(L"LEFT00000001");
  std::vector<float> reports;
  // The version read after each update matches the file's first two bytes: 02 03 gives "2.3" here
  // and 02 04 gives "2.4" below.
  std::string file = FirmwareFile("hub.bin", std::vector<char>{0x02, 0x03, 0x11, 0x22});
  ASSERT_EQ(client.UpdateHubFirmware(left, file, [&](float value) { reports.push_back(value); }), 0);
  // The progress reports must exist, never go down, and end at exactly 1.0.
  ASSERT_FALSE(reports.empty());
  EXPECT_FLOAT_EQ(reports.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  std::string version;
  ASSERT_EQ(client.GetHubVersion(left, version), 0);
  EXPECT_EQ(version, std::string("2.3") + '\0');

  // Without a callable the reports are dropped and the update still runs.
  file = FirmwareFile("hub2.bin", std::vector<char>{0x02, 0x04});
  ASSERT_EQ(client.UpdateHubFirmware(left, file, std::function<void(float)>()), 0);
  ASSERT_EQ(client.GetHubVersion(left, version), 0);
  EXPECT_EQ(version, std::string("2.4") + '\0');

  std::string missing = file + ".absent";
  // A path that does not exist fails with -8 for both the hub and the scaler update; the log then
  // holds only the two earlier hub updates and no scaler update, so neither refused call reached
  // the service.
  EXPECT_EQ(client.UpdateHubFirmware(left, missing, [](float) {}), -8);
  Hubcourier::ScalerUpdateParam param;
  EXPECT_EQ(client.UpdateScalerFirmware(left, missing, param, [](float) {}), -8);
  const std::vector<std::string> kLog = mDesk.LogLines();
  EXPECT_EQ(CountContaining(kLog, "[IpcHubFirmwareUpdate]"), 2);
  EXPECT_EQ(CountContaining(kLog, "[IpcScalerFirmwareUpdateV3]"), 0);
}

TEST_F(HubcourierEndToEndTest, WritesScalerFirmwareIntoTheFlashWithProgress) {
  Hubcourier client;
  Hubcourier::DisplayEDIDInfo left = Display(L"LEFT00000001");
  // 100000 bytes whose pattern (i * 7 + i / 251) & 0xFF does not repeat every 256 bytes, so an
  // image written at a shifted offset would not compare equal; e.g. byte 251 is (1757 + 1) & 0xFF
  // = 0xDE.
  std::vector<char> firmware(100000);
  for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  // A file name with a space checks that such a path reaches the service whole.
  std::string file = FirmwareFile("scaler fw.bin", firmware);
  Hubcourier::ScalerUpdateParam param;
  param.wpAddr = 0x1234;
  param.ppAddr = 0x5678;
  param.userFlagAddr = 0x1F000;
  param.startBank = 1;
  param.userFlagData = {0xAA, 0x55};
  std::vector<float> reports;
  ASSERT_EQ(client.UpdateScalerFirmware(left, file, param, [&](float value) { reports.push_back(value); }), 0);
  ASSERT_FALSE(reports.empty());
  EXPECT_FLOAT_EQ(reports.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  const std::string kImage = ReadDeskFile("s1.bin");
  // The flash file keeps its four banks; bank 0 stays zero and, for startBank 1, the image starts
  // at byte 65536 and runs to byte 165535, inside bank 2.
  ASSERT_EQ(kImage.size(), 4 * kBank);
  EXPECT_EQ(kImage.substr(0, kBank), std::string(kBank, '\0'));
  EXPECT_EQ(kImage.compare(kBank, firmware.size(), std::string(firmware.begin(), firmware.end())), 0);

  // A flag longer than the scaler takes fails the update and leaves the flash alone.
  param.userFlagData.assign(258, 0x11);
  // 258 flag bytes make the update fail with -9, and the flash file is then compared byte for byte
  // with the image from the successful update.
  EXPECT_EQ(client.UpdateScalerFirmware(left, file, param, [](float) {}), -9);
  EXPECT_EQ(ReadDeskFile("s1.bin"), kImage);
}

TEST_F(HubcourierEndToEndTest, AClientThatLeavesMidUpdateLeavesTheServiceServing) {
  Hubcourier client;
  std::string file = FirmwareFile("hub.bin", std::vector<char>{0x04, 0x05});
  // Flushing stdout before fork keeps buffered output from being written once by each process.
  std::fflush(stdout);
  const pid_t kChild = fork();
  ASSERT_GE(kChild, 0);
  // The child opens its own client and starts a hub update; its first progress report ends the
  // process with code 3 through _exit, which skips destructors and atexit handlers, so the client
  // vanishes mid-update without any shutdown call. Code 4 would mean the update returned without
  // reporting.
  if (kChild == 0) {
    Hubcourier leaver;
    Hubcourier::DisplayEDIDInfo left = Display(L"LEFT00000001");
    leaver.UpdateHubFirmware(left, file, [](float) { _exit(3); });
    _exit(4);
  }
  int status = 0;
  // The parent waits for the child and expects code 3, that is, the child left from inside the
  // progress callback.
  ASSERT_EQ(waitpid(kChild, &status, 0), kChild);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  // The update ran to its end and the manager's mutex is free again.
  Hubcourier::DisplayEDIDInfo left = Display(L"LEFT00000001");
  std::string version;
  // The file bytes 04 05 show up as version "4.5", and the log records one finished hub update, so
  // the update the child left carried on to its end.
  ASSERT_EQ(client.GetHubVersion(left, version), 0);
  EXPECT_EQ(version, std::string("4.5") + '\0');
  EXPECT_EQ(CountContaining(mDesk.LogLines(), "[CvnWrapper UpdateHub] ret = true"), 1);
}

// The service was killed while something still held its mutex: the job is refused before
// it ran, sent once more with one record when the service is back, and carried out.
TEST_F(HubcourierEndToEndTest, VcpJobRefusedWhileTheMutexIsHeldIsSentOnceMore) {
  // The sleeper is built for the service's socket path and mutex name and handed to the client
  // through pSleeper.
  ClosingServiceSleeper sleeper(mDesk.RuntimeFolder() + "/Hubcourier.sock", "HubwardenMutex");
  HubcourierOptions options;
  options.pSleeper = &sleeper;
  HubcourierImpl client(options);
  ASSERT_TRUE(client.Initialised());
  const std::uint32_t kEnded = mDesk.ServicePid();
  ASSERT_NE(kEnded, 0u);
  // SIGKILL ends the service without running any of its own cleanup.
  ASSERT_EQ(kill(static_cast<pid_t>(kEnded), SIGKILL), 0);
  ASSERT_TRUE(mDesk.WaitForServiceEnd());
  std::string error;
  // Hold runs only after the service is gone; error carries the reason if it fails.
  ASSERT_TRUE(sleeper.Hold(1, &error)) << error;

  const Hubcourier::DisplayEDIDInfo kLeft = Display(L"LEFT00000001");
  Hubcourier::JobData set;
  set.operation = 1;
  set.value = 61;
  set.vcpCode = 0x10;
  set.checkVcpCode = 0x10;
  set.check = true;
  set.retryCount = 2;
  // Capturing stdout lets the test read the RPC exception lines the client prints.
  testing::internal::CaptureStdout();
  const int kResult = client.ProcessVCP(kLeft, set);
  const std::string kOut = testing::internal::GetCapturedStdout();
  EXPECT_EQ(kResult, 0) << kOut;
  // Refused once because nobody listened, never because the second request did not decode.
  const std::size_t kRefused = kOut.find("ProcessVCP RPC Exception");
  EXPECT_EQ(kOut.compare(kRefused, 30, "ProcessVCP RPC Exception 1722\n"), 0) << kOut;
  // The first and last occurrences are the same, so exactly one refusal was printed.
  EXPECT_EQ(kOut.rfind("ProcessVCP RPC Exception"), kRefused) << kOut;
  // A new service process, with a different pid, served the second try.
  EXPECT_NE(mDesk.ServicePid(), kEnded);
  EXPECT_EQ(set.value, 61);
  EXPECT_TRUE(set.check);

  Hubcourier::JobData get;
  get.vcpCode = 0x10;
  ASSERT_EQ(client.ProcessVCP(kLeft, get), 0);
  EXPECT_EQ(get.value, 61);
  EXPECT_EQ(get.maximum, 100);
}

class HubwardenInterfaceTest : public HubcourierEndToEndTest, public ::testing::WithParamInterface<InterfaceCase> {};

// A client built for another interface, or for a version this service does not serve, is
// refused before any procedure runs: it never registers and its calls fail with 1717.
TEST_P(HubwardenInterfaceTest, ServesOnlyClientsOfItsInterface) {
  // This client keeps the service up and is the first to register, so a served case logs two
  // IpcGetID lines and a refused case logs only this one.
  HubcourierImpl running;
  ASSERT_TRUE(running.Initialised());
  const InterfaceCase& kCase = GetParam();
  HubcourierOptions options;
  options.interfaceId = kCase.id;
  // One try only, with a FakeClock as the sleeper.
  options.maxTries = 1;
  platform::FakeClock clock;
  options.pSleeper = &clock;
  testing::internal::CaptureStdout();
  int versionResult = 0;
  bool initialised = false;
  std::string version = "kept";
  {
    HubcourierImpl client(options);
    initialised = client.Initialised();
    versionResult = client.GetHubVersion(Display(L"LEFT00000001"), version);
  }
  const std::string kOut = testing::internal::GetCapturedStdout();
  const std::vector<std::string> kLog = mDesk.LogLines();
  if (kCase.served) {
    EXPECT_TRUE(initialised);
    EXPECT_EQ(versionResult, 0);
    EXPECT_EQ(version, std::string("1.0") + '\0');
    EXPECT_EQ(kOut.find("RPC Exception"), std::string::npos) << kOut;
    EXPECT_EQ(CountContaining(kLog, "[IpcGetID] PID ="), 2);
  } else {
    EXPECT_FALSE(initialised);
    EXPECT_EQ(versionResult, -1);
    EXPECT_EQ(version, "kept");
    EXPECT_NE(kOut.find("GetID RPC Exception 1717\n"), std::string::npos) << kOut;
    EXPECT_NE(kOut.find("GetHubVersion RPC Exception 1717\n"), std::string::npos) << kOut;
    EXPECT_EQ(CountContaining(kLog, "[IpcGetID] PID ="), 1);
    EXPECT_EQ(CountContaining(kLog, "[IpcGetHubVersion]"), 0);
  }
  // The service goes on serving its own clients.
  EXPECT_EQ(running.GetHubVersion(Display(L"LEFT00000001"), version), 0);
}

// Only the service's own interface at its own version is served; the port interface and versions
// 2.0, 0.0 and 1.1 of the own interface are all refused.
INSTANTIATE_TEST_SUITE_P(
    Clients, HubwardenInterfaceTest,
    ::testing::Values(InterfaceCase{"own", hubwarden::kHubwardenInterface, true},
                      InterfaceCase{"port_interface", portwarden::kPortwardenInterface, false},
                      InterfaceCase{"next_major", WithVersion(hubwarden::kHubwardenInterface, 2, 0), false},
                      InterfaceCase{"major_zero", WithVersion(hubwarden::kHubwardenInterface, 0, 0), false},
                      InterfaceCase{"newer_minor", WithVersion(hubwarden::kHubwardenInterface, 1, 1), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
