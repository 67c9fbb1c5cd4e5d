// The real client library against the real service program on a private test desk.

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <tuple>
#include <utility>

#include "ClosingServiceSleeper.h"
#include "InterfaceCase.h"
#include "ServiceDesk.h"
#include "clock/FakeClock.h"
#include "module/ModuleFolder.h"
#include "portcourier/Portcourier.h"
#include "portcourier/PortcourierImpl.h"
#include "process/NamedMutex.h"
#include "process/ProcessLauncher.h"
#include "process/ProcessList.h"
#include "hubwarden/HubwardenWire.h"
#include "portwarden/PortwardenWire.h"
#include "rpc/FrameHeader.h"

namespace {

using portcouriertest::ClosingServiceSleeper;
using portcouriertest::ServiceDesk;

// True when any line holds kText anywhere inside it, not only as a whole line.
bool Contains(const std::vector<std::string>& kLines, const std::string& kText) {
  return std::any_of(kLines.begin(), kLines.end(),
                     [&](const std::string& kLine) { return kLine.find(kText) != std::string::npos; });
}

class PortcourierEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The left monitor gets a capability string and two VCP codes, 0x10 at 50 and 0x12 at 70, each
    // with a maximum of 100; the tests below read and change these values.
    auto& left = mDesk.Builder().AddMonitor("left", "LMR", "ZD5017", "5017A00042", 0x5017);
    left.capabilities = "(prot(monitor)type(lcd)model(ZD5017)vcp(10 12 60))";
    left.vcp[0x10] = {50, 100, false};
    left.vcp[0x12] = {70, 100, false};
    mDesk.Builder().AddMonitor("right", "ABC", "Office 24", "SN-0002", 0x0002);
    // The brightness test needs a panel on the desk.
    mDesk.Builder().GetDesk().panel.present = true;
    // Saves the desk before any client starts the service; a test that changes the desk afterwards
    // calls Write again.
    mDesk.Write();
  }

  // Only the model name and serial number are filled in; the tests that change the serial get -2,
  // so these two fields pick the monitor.
  Portcourier::DisplayEDIDInfo Left() {
    Portcourier::DisplayEDIDInfo display;
    display.modelName = L"ZD5017";
    display.serialNumber = L"5017A00042";
    return display;
  }

  ServiceDesk mDesk;
};

TEST_F(PortcourierEndToEndTest, ClientStartsTheServiceAndListsTheDisplays) {
  // No service may be running yet, so that the client below is the one that starts it.
  ASSERT_FALSE(platform::NamedMutex::IsHeld("PortwardenMutex"));
  {
    Portcourier client;
    EXPECT_TRUE(platform::NamedMutex::IsHeld("PortwardenMutex"));
    EXPECT_EQ(client.Version(), "1.1.6.0");
    // Five empty entries go in and exactly two come out, so the call replaces the vector's
    // contents rather than filling or appending to it.
    std::vector<Portcourier::DisplayEDIDInfo> displays(5);
    ASSERT_EQ(client.GetAllDisplayEDID(displays), 0);
    ASSERT_EQ(displays.size(), 2u);
    const simdesk::Desk kDesk = mDesk.Load();
    EXPECT_EQ(displays[0].edid, std::vector<unsigned char>(kDesk.monitors[0].edid.begin(),
                                                           kDesk.monitors[0].edid.end()));
    EXPECT_EQ(displays[0].edid.size(), 128u);
    EXPECT_EQ(displays[0].modelName, L"ZD5017");
    EXPECT_EQ(displays[0].serialNumber, L"5017A00042");
    EXPECT_EQ(displays[1].modelName, L"Office 24");
    EXPECT_EQ(displays[1].serialNumber, L"SN-0002");
  }
  // The last client left: the service ends.
  EXPECT_TRUE(mDesk.WaitForServiceEnd());
  const std::vector<std::string> kLog = mDesk.LogLines();
  // The service logs the caller's pid when a client registers.
  EXPECT_TRUE(Contains(kLog, "[IpcGetID] PID = " + std::to_string(getpid())));
  EXPECT_TRUE(Contains(kLog, "[IpcGetAllDisplayEDID] 0 : model name = ZD5017 , sn = 5017A00042 , EDID size = 128"));
  EXPECT_TRUE(Contains(kLog, "[IpcExit] exist process count = 1"));
}

// A display path whose source or target name cannot be read is left out of the list.
class PortcourierUnnamedPathTest : public PortcourierEndToEndTest,
                                   public ::testing::WithParamInterface<std::pair<bool, bool>> {};

TEST_P(PortcourierUnnamedPathTest, PathIsSkipped) {
  auto& faults = mDesk.Builder().GetDesk().monitors[0].faults;
  // Each case makes the source name, the target name or both unreadable for the left monitor only.
  std::tie(faults.sourceNameFails, faults.targetNameFails) = GetParam();
  mDesk.Write();
  Portcourier client;
  std::vector<Portcourier::DisplayEDIDInfo> displays;
  ASSERT_EQ(client.GetAllDisplayEDID(displays), 0);
  ASSERT_EQ(displays.size(), 1u);
  EXPECT_EQ(displays[0].modelName, L"Office 24");
  Portcourier::DisplayEDIDInfo left = Left();
  std::string capabilities;
  // With its path left out of the list, the left monitor can no longer be found by model and
  // serial.
  EXPECT_NE(client.GetCapabilityString(left, capabilities), 0);
  // Skipped before its values are logged: every logged path has both names.
  int logged = 0;
  for (const std::string& kLine : mDesk.LogLines()) {
    if (kLine.find("src.viewGdiDeviceName =") == std::string::npos) continue;
    ++logged;
    EXPECT_NE(kLine.find("src.viewGdiDeviceName = \\\\.\\DISPLAY"), std::string::npos) << kLine;
    EXPECT_NE(kLine.find("tgt.monitorDevicePath = \\\\?\\DISPLAY#"), std::string::npos) << kLine;
  }
  EXPECT_GT(logged, 0);
}

// Three cases, each with at least one name failing; the case with neither failing is the fixture's
// plain desk.
INSTANTIATE_TEST_SUITE_P(Names, PortcourierUnnamedPathTest,
                         ::testing::Values(std::make_pair(true, false), std::make_pair(false, true),
                                           std::make_pair(true, true)));

TEST_F(PortcourierEndToEndTest, CapabilityVcpAndRotationReachTheDesk) {
  Portcourier client;
  Portcourier::DisplayEDIDInfo left = Left();

  std::string capabilities = "before";
  ASSERT_EQ(client.GetCapabilityString(left, capabilities), 0);
  const std::string kExpected = "(prot(monitor)type(lcd)model(ZD5017)vcp(10 12 60))";
  // The text comes back with one NUL appended, and "before" is fully overwritten.
  EXPECT_EQ(capabilities, kExpected + std::string(1, '\0'));

  Portcourier::JobData set;
  set.operation = 1;
  set.vcpCode = 0x10;
  set.checkVcpCode = 0x10;
  set.value = 30;
  set.check = true;
  set.retryCount = 2;
  // Operation 1 with check set writes 30 to code 0x10; the job after it uses the default operation
  // and reads the value and maximum back.
  EXPECT_EQ(client.ProcessVCP(left, set), 0);
  EXPECT_TRUE(set.check);
  Portcourier::JobData get;
  get.vcpCode = 0x10;
  ASSERT_EQ(client.ProcessVCP(left, get), 0);
  EXPECT_EQ(get.value, 30);
  EXPECT_EQ(get.maximum, 100);
  // The new value is also checked in the desk file itself, not only through the client.
  EXPECT_EQ(mDesk.Load().monitors[0].vcp.at(0x10).current, 30u);

  Portcourier::RotationAngle angle = Portcourier::Rotate180;
  ASSERT_EQ(client.GetMonitorRotationByOSApi(left, angle), 0);
  // The preset Rotate180 is overwritten with the monitor's real angle.
  EXPECT_EQ(angle, Portcourier::Rotate0);
  EXPECT_EQ(client.SetMonitorRotationByOSApi(left, Portcourier::Rotate90), 0);
  ASSERT_EQ(client.GetMonitorRotationByOSApi(left, angle), 0);
  EXPECT_EQ(angle, Portcourier::Rotate90);
  const simdesk::Desk kDesk = mDesk.Load();
  // Turning by 90 gives orientation 1 and swaps the resolution to 1080 by 1920.
  EXPECT_EQ(kDesk.monitors[0].orientation, 1);
  EXPECT_EQ(kDesk.monitors[0].resolutionX, 1080);
  EXPECT_EQ(kDesk.monitors[0].resolutionY, 1920);
  // An angle outside the enum is refused with -1 and leaves the desk unchanged.
  EXPECT_EQ(client.SetMonitorRotationByOSApi(left, static_cast<Portcourier::RotationAngle>(7)), -1);
  EXPECT_EQ(mDesk.Load().monitors[0].orientation, 1);

  Portcourier::DisplayEDIDInfo unknown = Left();
  unknown.serialNumber = L"nope";
  // A serial number that no monitor has gives -2 from each of these calls.
  EXPECT_EQ(client.GetCapabilityString(unknown, capabilities), -2);
  EXPECT_EQ(client.ProcessVCP(unknown, get), -2);
  EXPECT_EQ(client.SetMonitorRotationByOSApi(unknown, Portcourier::Rotate0), -2);
}

TEST_F(PortcourierEndToEndTest, PanelBrightnessTakesTheLevelsLowByte) {
  PortcourierImpl client;  // the wrapper the class does not export
  ASSERT_TRUE(client.Initialised());
  // 0x1F4 is 500; only its low byte, 0xF4 or 244, reaches both the AC and the DC level of the
  // panel.
  EXPECT_EQ(client.SetMonitorBrightnessByOSApi(Left(), 0x1F4), 0);
  const simdesk::Desk kDesk = mDesk.Load();
  EXPECT_EQ(kDesk.panel.ac, 0xF4);
  EXPECT_EQ(kDesk.panel.dc, 0xF4);
  Portcourier::DisplayEDIDInfo unknown;
  // A default-constructed display matches no monitor, so the call gives -2.
  EXPECT_EQ(client.SetMonitorBrightnessByOSApi(unknown, 10), -2);
}

TEST_F(PortcourierEndToEndTest, KilledServiceIsStartedAgainByTheNextCall) {
  Portcourier client;
  std::vector<Portcourier::DisplayEDIDInfo> displays;
  ASSERT_EQ(client.GetAllDisplayEDID(displays), 0);
  const std::uint32_t kFirst = mDesk.ServicePid();
  ASSERT_NE(kFirst, 0u);
  // SIGKILL leaves the service no chance to clean up; the test then waits until its mutex is free.
  ASSERT_EQ(kill(static_cast<pid_t>(kFirst), SIGKILL), 0);
  ASSERT_TRUE(mDesk.WaitForServiceEnd());

  // The client is unchanged, yet the next call brings up a new service with another pid.
  ASSERT_EQ(client.GetAllDisplayEDID(displays), 0);
  EXPECT_EQ(displays.size(), 2u);
  const std::uint32_t kSecond = mDesk.ServicePid();
  EXPECT_NE(kSecond, kFirst);
  EXPECT_TRUE(platform::ProcessList::IsAlive(kSecond));
}

TEST_F(PortcourierEndToEndTest, SecondServiceEndsAtOnceAndMalformedFramesDoNotStopTheFirst) {
  Portcourier client;
  // Starts a second copy of the service program while the first one is running.
  const std::string kProgram = ORBIS_THIS_MODULE_FOLDER() + "/Portwarden";
  std::string error;
  EXPECT_EQ(platform::ProcessLauncher::Run(kProgram, {}, &error), 0) << error;
  EXPECT_TRUE(Contains(mDesk.LogLines(), "] Portwarden is already running, exiting..."));

  const std::string kSocket = mDesk.RuntimeFolder() + "/Portcourier.sock";
  // None of these three byte strings makes a complete request; each is sent on its own connection.
  const std::string kGarbage[] = {
      std::string("not a frame at all, just bytes"),
      // A good magic and version but a promised payload that never comes.
      std::string("ORPC\x01\x01\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\xFF\xFF\x00\x00", 20),
      // A request for procedure 5 whose payload is cut short.
      std::string("ORPC\x01\x01\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x01\x02\x03", 23)};
  for (const std::string& kBytes : kGarbage) {
    const int kFd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, kSocket.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(connect(kFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(write(kFd, kBytes.data(), kBytes.size()), static_cast<ssize_t>(kBytes.size()));
    // Closing the write side ends the stream, so the service sees the cut frame end; reading until
    // end or error waits for the service to finish with the connection.
    shutdown(kFd, SHUT_WR);
    char answer[64];
    while (read(kFd, answer, sizeof answer) > 0) {
    }
    close(kFd);
  }
  std::vector<Portcourier::DisplayEDIDInfo> displays;
  // The first service still answers a normal client after all three.
  EXPECT_EQ(client.GetAllDisplayEDID(displays), 0);
  EXPECT_EQ(displays.size(), 2u);
}

TEST_F(PortcourierEndToEndTest, EachClientHasItsOwnBinding) {
  auto first = std::make_unique<Portcourier>();
  Portcourier second;
  // After the copy, the second object still registers on its own, as the two IpcGetID lines below
  // show.
  second = *first;  // shares nothing
  first.reset();    // the process still has a client: no goodbye to the service
  // No IpcExit is logged while one client remains in the process.
  EXPECT_FALSE(Contains(mDesk.LogLines(), "[IpcExit]"));
  std::vector<Portcourier::DisplayEDIDInfo> displays;
  EXPECT_EQ(second.GetAllDisplayEDID(displays), 0);
  EXPECT_EQ(displays.size(), 2u);
  const std::vector<std::string> kLog = mDesk.LogLines();
  // One registration per client object, both from this one process.
  EXPECT_EQ(std::count_if(kLog.begin(), kLog.end(),
                          [](const std::string& kLine) {
                            return kLine.find("[IpcGetID] PID =") != std::string::npos;
                          }),
            2);
}

TEST_F(PortcourierEndToEndTest, LastClientOfTheProcessEndsTheService) {
  auto first = std::make_unique<Portcourier>();
  auto second = std::make_unique<Portcourier>();
  second.reset();
  // Releasing a client while another remains sends no goodbye.
  EXPECT_FALSE(Contains(mDesk.LogLines(), "[IpcExit]"));
  first.reset();
  // Only the last client's release makes the service log IpcExit with a count of 1, and the
  // service then ends.
  EXPECT_TRUE(Contains(mDesk.LogLines(), "[IpcExit] exist process count = 1"));
  EXPECT_TRUE(mDesk.WaitForServiceEnd());
}

TEST_F(PortcourierEndToEndTest, APeerOfAnotherUserIsRefused) {
  // Only root may change its own user and group in the forked child.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  Portcourier client;
  const std::string kSocket = mDesk.RuntimeFolder() + "/Portcourier.sock";
  // Let the other user reach the socket at all, so that only the service's check stands.
  const std::string kParent = mDesk.RuntimeFolder().substr(0, mDesk.RuntimeFolder().rfind('/'));
  // Execute permission for others lets another user pass through both folders, and 0666 lets them
  // connect, so nothing short of the service itself stops the request.
  ASSERT_EQ(chmod(kParent.c_str(), 0711), 0);
  ASSERT_EQ(chmod(mDesk.RuntimeFolder().c_str(), 0711), 0);
  ASSERT_EQ(chmod(kSocket.c_str(), 0666), 0);

  platform::FrameHeader header;
  header.kind = platform::FrameKind::kRequest;
  header.number = 0;  // IpcGetID
  // The payload is the interface identity followed by 4 zero bytes, matching the frame's stated
  // length.
  header.length = platform::RpcInterfaceId::kWireSize + 4;
  std::vector<uint8_t> request(platform::FrameHeader::kSize + header.length, 0);
  header.Encode(request.data());
  portwarden::kPortwardenInterface.Encode(request.data() + platform::FrameHeader::kSize);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, kSocket.c_str(), sizeof address.sun_path - 1);
  // The child makes only system calls: 0 refused, 1 answered, 2 could not even connect.
  const pid_t kChild = fork();
  ASSERT_GE(kChild, 0);
  if (kChild == 0) {
    // The child exits with 3 when it cannot switch identity, which fails the check for 0 below.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    const int kFd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(kFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(2);
    // A send that fails counts as refused.
    if (send(kFd, request.data(), request.size(), MSG_NOSIGNAL) < 0) _exit(0);
    uint8_t answer[64];
    // Any bytes coming back count as answered; end of stream or an error counts as refused.
    _exit(recv(kFd, answer, sizeof answer, 0) > 0 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(kChild, &status, 0), kChild);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The service never registered the child's pid.
  EXPECT_FALSE(Contains(mDesk.LogLines(), "[IpcGetID] PID = " + std::to_string(kChild)));

  std::vector<Portcourier::DisplayEDIDInfo> displays;
  // The refused peer does not disturb this process's own client.
  EXPECT_EQ(client.GetAllDisplayEDID(displays), 0);
}

size_t CountOf(const std::string& kText, const std::string& kPart) {
  size_t count = 0;
  // The search resumes one character after each match, so overlapping matches are counted too.
  for (size_t at = kText.find(kPart); at != std::string::npos; at = kText.find(kPart, at + 1)) ++count;
  return count;
}

// The mutex of a service closing down is let go after the third try: the service is
// started at the next try, not at the 200th.
TEST_F(PortcourierEndToEndTest, ServiceIsStartedAgainOnceItsMutexIsFree) {
  ClosingServiceSleeper sleeper(mDesk.RuntimeFolder() + "/Portcourier.sock", "PortwardenMutex");
  std::string error;
  // The mutex is dropped at the third sleep, so the service can start only from then on.
  ASSERT_TRUE(sleeper.Hold(3, &error)) << error;
  PortcourierOptions options;
  options.pSleeper = &sleeper;
  // 150 tries leave room for the restart; far fewer sleeps are expected.
  options.maxTries = 150;
  testing::internal::CaptureStdout();
  PortcourierImpl client(options);
  const std::string kOut = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(client.Initialised()) << kOut;
  // The registration loop prints its try count; count 3 is the try made after the third sleep.
  EXPECT_NE(kOut.find("Portcourier Init try count = 3\r\n"), std::string::npos);
  // The loop stopped as soon as the service answered instead of running to maxTries.
  EXPECT_LT(sleeper.Sleeps(), 150);
  std::vector<Portcourier::DisplayEDIDInfo> displays;
  EXPECT_EQ(client.GetAllDisplayEDID(displays), 0);
}

// Ends the service the way a crash would while something still holds its mutex: the next
// call is refused before it runs, and the sleeper lets go of the mutex at the first pause
// of the new registration. The pid of the ended service is in *pEnded.
void EndServiceBehindAHeldMutex(ServiceDesk& desk, ClosingServiceSleeper& sleeper, std::uint32_t* pEnded) {
  *pEnded = desk.ServicePid();
  // The pid comes from the newest registration line in the service's log.
  ASSERT_NE(*pEnded, 0u);
  ASSERT_EQ(kill(static_cast<pid_t>(*pEnded), SIGKILL), 0);
  ASSERT_TRUE(desk.WaitForServiceEnd());
  std::string error;
  // The killed service no longer holds the mutex, so the sleeper can take it here and drop it at
  // the next sleep.
  ASSERT_TRUE(sleeper.Hold(1, &error)) << error;
}

// The service went away while its mutex was still held: the call is refused before it
// ran, so it is sent once more when the service is back.
TEST_F(PortcourierEndToEndTest, CallRefusedWhileTheMutexIsHeldIsSentOnceMore) {
  ClosingServiceSleeper sleeper(mDesk.RuntimeFolder() + "/Portcourier.sock", "PortwardenMutex");
  PortcourierOptions options;
  options.pSleeper = &sleeper;
  PortcourierImpl client(options);
  ASSERT_TRUE(client.Initialised());
  std::uint32_t ended = 0;
  ASSERT_NO_FATAL_FAILURE(EndServiceBehindAHeldMutex(mDesk, sleeper, &ended));

  testing::internal::CaptureStdout();
  std::vector<Portcourier::DisplayEDIDInfo> displays;
  // The first attempt is refused, the client registers again, and the call is then repeated, as
  // the checks below expect.
  const int kResult = client.GetAllDisplayEDID(displays);
  const std::string kOut = testing::internal::GetCapturedStdout();
  EXPECT_EQ(kResult, 0) << kOut;
  EXPECT_EQ(displays.size(), 2u);
  // Exactly one exception is printed for the refused attempt and none for the repeat.
  EXPECT_EQ(CountOf(kOut, "GetAllDisplayEDID RPC Exception"), 1u) << kOut;
  EXPECT_NE(mDesk.ServicePid(), ended);
}

// The job goes out with the same single record on the second attempt: a set reaches the
// desk, and the record comes back whole.
TEST_F(PortcourierEndToEndTest, VcpJobRefusedWhileTheMutexIsHeldIsSentOnceMore) {
  ClosingServiceSleeper sleeper(mDesk.RuntimeFolder() + "/Portcourier.sock", "PortwardenMutex");
  PortcourierOptions options;
  options.pSleeper = &sleeper;
  PortcourierImpl client(options);
  ASSERT_TRUE(client.Initialised());
  std::uint32_t ended = 0;
  ASSERT_NO_FATAL_FAILURE(EndServiceBehindAHeldMutex(mDesk, sleeper, &ended));

  Portcourier::JobData set;
  set.operation = 1;
  set.vcpCode = 0x12;
  set.checkVcpCode = 0x12;
  set.value = 44;
  set.check = true;
  testing::internal::CaptureStdout();
  const int kResult = client.ProcessVCP(Left(), set);
  const std::string kOut = testing::internal::GetCapturedStdout();
  EXPECT_EQ(kResult, 0) << kOut;
  // Refused once because nobody listened, never because the second request did not decode.
  EXPECT_EQ(CountOf(kOut, "ProcessVCP RPC Exception"), 1u) << kOut;
  // The single exception carries code 1722, the same code printed when no service can be reached
  // at all.
  EXPECT_NE(kOut.find("ProcessVCP RPC Exception 1722\n"), std::string::npos) << kOut;
  EXPECT_NE(mDesk.ServicePid(), ended);
  // The set from the repeated attempt reached the desk file.
  EXPECT_EQ(mDesk.Load().monitors[0].vcp.at(0x12).current, 44u);
  EXPECT_EQ(set.value, 44);
  // The caller's record still holds the value it sent and its check flag.
  EXPECT_TRUE(set.check);

  Portcourier::JobData get;
  get.vcpCode = 0x12;
  ASSERT_EQ(client.ProcessVCP(Left(), get), 0);
  EXPECT_EQ(get.value, 44);
  EXPECT_EQ(get.maximum, 100);
}

class PortwardenInterfaceTest : public PortcourierEndToEndTest,
                                public ::testing::WithParamInterface<InterfaceCase> {};

// A client built for another interface, or for a version this service does not serve, is
// refused before any procedure runs: it never registers and its calls fail with 1717.
TEST_P(PortwardenInterfaceTest, ServesOnlyClientsOfItsInterface) {
  // A correctly built client keeps the service running and registered throughout the case.
  PortcourierImpl running;
  ASSERT_TRUE(running.Initialised());
  const InterfaceCase& kCase = GetParam();
  PortcourierOptions options;
  options.interfaceId = kCase.id;
  // One try only, and the fake clock records sleeps, so a refused client gives up quickly.
  options.maxTries = 1;
  platform::FakeClock clock;
  options.pSleeper = &clock;
  testing::internal::CaptureStdout();
  int listed = 0;
  bool initialised = false;
  {
    PortcourierImpl client(options);
    initialised = client.Initialised();
    std::vector<Portcourier::DisplayEDIDInfo> displays;
    // The listing is tried even when registration failed, to show how a refused call ends.
    listed = client.GetAllDisplayEDID(displays);
  }
  const std::string kOut = testing::internal::GetCapturedStdout();
  const std::vector<std::string> kLog = mDesk.LogLines();
  const auto kRegistrations = std::count_if(kLog.begin(), kLog.end(), [](const std::string& kLine) {
    return kLine.find("[IpcGetID] PID =") != std::string::npos;
  });
  if (kCase.served) {
    EXPECT_TRUE(initialised);
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(kOut.find("RPC Exception"), std::string::npos) << kOut;
    // Two registrations, the running client's and this one; a refused client adds none.
    EXPECT_EQ(kRegistrations, 2);
  } else {
    EXPECT_FALSE(initialised);
    EXPECT_EQ(listed, -1);
    // Both the registration and the listing print code 1717 with the step's name.
    EXPECT_NE(kOut.find("GetID RPC Exception 1717\n"), std::string::npos) << kOut;
    EXPECT_NE(kOut.find("GetAllDisplayEDID RPC Exception 1717\n"), std::string::npos) << kOut;
    EXPECT_EQ(kRegistrations, 1);
    // The listing procedure never ran for the refused client.
    EXPECT_FALSE(Contains(kLog, "[IpcGetAllDisplayEDID] id ="));
  }
  // The service goes on serving its own clients.
  std::vector<Portcourier::DisplayEDIDInfo> displays;
  // The refusal does not stop the service from serving its own client.
  EXPECT_EQ(running.GetAllDisplayEDID(displays), 0);
}

// Only the service's own identity is served; another service's interface, major 2, major 0 and
// minor 1 are each refused; each case is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Clients, PortwardenInterfaceTest,
    ::testing::Values(InterfaceCase{"own", portwarden::kPortwardenInterface, true},
                      InterfaceCase{"hub_interface", hubwarden::kHubwardenInterface, false},
                      InterfaceCase{"next_major", WithVersion(portwarden::kPortwardenInterface, 2, 0), false},
                      InterfaceCase{"major_zero", WithVersion(portwarden::kPortwardenInterface, 0, 0), false},
                      InterfaceCase{"newer_minor", WithVersion(portwarden::kPortwardenInterface, 1, 1), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortcourierEndToEndTest, ServiceThatCannotStartLeavesTheClientTrying) {
  PortcourierOptions options;
  options.programName = "NoSuchService";
  // 202 tries with 201 sleeps between them, enough to pass one restart of the service at the 200th
  // try.
  options.maxTries = 202;
  platform::FakeClock clock;
  options.pSleeper = &clock;
  testing::internal::CaptureStdout();
  PortcourierImpl client(options);
  const std::string kOut = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(client.Initialised());
  // Every try fails to reach a service and prints code 1722.
  EXPECT_NE(kOut.find("GetID RPC Exception 1722\n"), std::string::npos);
  // Every 100 ms a try; at the 200th the service is started again and the count restarts.
  EXPECT_EQ(clock.Sleeps(), std::vector<std::chrono::milliseconds>(201, std::chrono::milliseconds(100)));
  // The count reaches 199 but is never printed as 200; it starts again at 0, so count 2 is printed
  // twice, once before the restart and once after it.
  EXPECT_NE(kOut.find("Portcourier Init try count = 199\r\n"), std::string::npos);
  EXPECT_EQ(kOut.find("Portcourier Init try count = 200\r\n"), std::string::npos);
  EXPECT_NE(kOut.find("Portcourier Init try count = 0\r\n"), std::string::npos);
  EXPECT_NE(kOut.find("Portcourier Init try count = 2\r\n"), kOut.rfind("Portcourier Init try count = 2\r\n"));
}

TEST(ServiceDeskGuardTest, ServiceOfATestProcessThatDiesIsEnded) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t kChild = fork();
  ASSERT_GE(kChild, 0);
  if (kChild == 0) {
    // A test process that starts the service and dies without a word of clean-up.
    close(fds[0]);
    // Neither the desk nor the client is ever deleted, so no destructor runs before the child is
    // killed; only the desk's guard process can end the service.
    auto* pDesk = new ServiceDesk();
    pDesk->Builder().AddMonitor("left", "LMR", "ZD5017", "5017A00042", 0x5017);
    pDesk->Write();
    new Portcourier();
    const std::string kFolder = pDesk->RuntimeFolder();
    // Hands the child's runtime folder to the parent; if this write fails, the parent reads an
    // empty folder and the test fails.
    if (write(fds[1], kFolder.data(), kFolder.size()) < 0) _exit(1);
    raise(SIGKILL);
  }
  close(fds[1]);
  std::string folder;
  char chunk[256];
  // Reads until end of stream, which comes once the child is dead and its write end is closed.
  for (ssize_t got; (got = read(fds[0], chunk, sizeof chunk)) > 0;) folder.append(chunk, static_cast<size_t>(got));
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(kChild, &status, 0), kChild);
  // The child must have died by its signal, not exited normally.
  EXPECT_TRUE(WIFSIGNALED(status));
  ASSERT_FALSE(folder.empty()) << "the service did not start";

  // Points mutex checks at the dead child's runtime folder, as a ServiceDesk does for its own
  // desk.
  setenv("ORBIS_RUNTIME_DIR", folder.c_str(), 1);
  const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool held = true;
  // Waits up to 10 s for the mutex to be freed, which needs the child's guard to have ended its
  // service.
  while ((held = platform::NamedMutex::IsHeld("PortwardenMutex")) &&
         std::chrono::steady_clock::now() < kDeadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Restores the environment before the check, so a failure does not leave it pointing at the
  // child's folder.
  unsetenv("ORBIS_RUNTIME_DIR");
  EXPECT_FALSE(held) << "the service outlived its test";
  std::error_code ignored;
  // The dead child's folders are removed here, ignoring errors, since its desk was never
  // destroyed.
  std::filesystem::remove_all(std::filesystem::path(folder).parent_path(), ignored);
}

}  // namespace
