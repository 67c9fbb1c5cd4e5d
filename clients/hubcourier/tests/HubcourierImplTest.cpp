// The client against a scripted service in this process: what the update procedures put
// on the wire, and how the process-wide progress slots pass the service's callbacks on.

#include <gtest/gtest.h>

#include <mutex>

#include "RuntimeFolderEnv.h"
#include "ServerThread.h"
#include "hubcourier/HubcourierImpl.h"
#include "hubwarden/HubwardenWire.h"
#include "process/NamedMutex.h"
#include "rpc/RpcCallContext.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "testsupport/TempDir.h"

namespace {

using platform::WireReader;
using platform::WireWriter;

// What the scripted service received in its last update call.
struct Received {
  // The scripted service fills these on the server's thread while the test reads them after the
  // call, so both sides take this mutex.
  std::mutex mutex;
  // Counts scaler update calls only; the hub procedure never touches it.
  int calls = 0;
  std::string file;
  std::uint32_t wp = 0, pp = 0, flagAddr = 0;
  std::uint16_t startBank = 0;
  std::uint8_t controlBit = 0;
  std::vector<std::uint8_t> flag;
};

// Sends value as one float to the client's callback with number callback, within the call the
// context belongs to.
void Progress(platform::RpcCallContext& context, std::uint32_t callback, float value) {
  WireWriter arguments;
  arguments.WriteFloat(value);
  context.Callback(callback, arguments);
}

class HubcourierImplTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture takes HubcourierTestMutex itself and keeps it in mHeld for the whole test; the
    // client below is given the same mutex name.
    int code = 0;
    std::string error;
    ASSERT_EQ(platform::NamedMutex::Create("HubcourierTestMutex", &mHeld, &code, &error),
              platform::NamedMutex::Status::kAcquired);
    platform::RpcInterface interface;
    interface.id = hubwarden::kHubwardenInterface;
    // Procedures are indexed by number, so the vector must reach the highest number set below, the
    // scaler update.
    interface.procedures.resize(hubwarden::kIpcScalerFirmwareUpdateV3 + 1);
    // Reads the caller's int argument and answers 3.
    interface.procedures[hubwarden::kIpcGetID] = [](platform::RpcCallContext&, WireReader& request, WireWriter& out) {
      request.ReadI32();
      out.WriteI32(3);
      return platform::RpcStatus::kOk;
    };
    interface.procedures[hubwarden::kIpcExit] = [](platform::RpcCallContext&, WireReader&, WireWriter&) {
      return platform::RpcStatus::kOk;
    };
    // Scaler update: records its arguments, reports 0.5 and 1.0 on the scaler callback.
    interface.procedures[hubwarden::kIpcScalerFirmwareUpdateV3] = [this](platform::RpcCallContext& context,
                                                                         WireReader& request, WireWriter& out) {
      {
        std::lock_guard<std::mutex> lock(mReceived.mutex);
        ++mReceived.calls;
        // The leading int and two wide strings are read and dropped; the reads must follow the
        // order in which the client writes its arguments.
        request.ReadI32();
        request.ReadWideString();
        request.ReadWideString();
        mReceived.file = request.ReadString();
        mReceived.wp = request.ReadU32();
        mReceived.pp = request.ReadU32();
        mReceived.flagAddr = request.ReadU32();
        mReceived.startBank = request.ReadU16();
        mReceived.controlBit = request.ReadU8();
        mReceived.flag = request.ReadByteBuffer();
        // A false Finish answers kBadStubData instead of a result.
        if (!request.Finish()) return platform::RpcStatus::kBadStubData;
      }
      // The callbacks run only after the lock block has closed and all arguments were read.
      Progress(context, hubwarden::kIpcScalerUpdateProgress, 0.5f);
      Progress(context, hubwarden::kIpcScalerUpdateProgress, 1.0f);
      out.WriteI32(0);
      return platform::RpcStatus::kOk;
    };
    // Hub update: reports on both callbacks, so a stale scaler slot would show.
    interface.procedures[hubwarden::kIpcHubFirmwareUpdate] = [](platform::RpcCallContext& context,
                                                                WireReader& request, WireWriter& out) {
      request.ReadI32();
      request.ReadWideString();
      request.ReadWideString();
      request.ReadString();
      if (!request.Finish()) return platform::RpcStatus::kBadStubData;
      // Reports 0.25 on the scaler callback and 1.0 on the hub callback, then returns -9, which
      // the slot test expects back unchanged.
      Progress(context, hubwarden::kIpcScalerUpdateProgress, 0.25f);
      Progress(context, hubwarden::kIpcHubUpdateProgress, 1.0f);
      out.WriteI32(-9);
      return platform::RpcStatus::kOk;
    };
    // The server runs before the client is built, and the client must report Initialised against
    // it.
    mServer = std::make_unique<rpctest::ServerThread>("HubcourierTest", interface);
    HubcourierOptions options;
    options.mutexName = "HubcourierTestMutex";
    options.endpoint = "HubcourierTest";
    options.programName = "NoSuchService";
    options.maxTries = 5;
    mClient = std::make_unique<HubcourierImpl>(options);
    ASSERT_TRUE(mClient->Initialised());
    mFile = mFolder.Write("fw.bin", "firmware");
  }
  void TearDown() override {
    // The client is destroyed while the server still runs, and the server after it.
    mClient.reset();
    mServer.reset();
  }

  rpctest::RuntimeFolderEnv mRuntime;
  testsupport::TempDir mFolder;
  std::unique_ptr<platform::NamedMutex> mHeld;
  Received mReceived;
  std::unique_ptr<rpctest::ServerThread> mServer;
  std::unique_ptr<HubcourierImpl> mClient;
  std::string mFile;
  // A default display: the scripted procedures read and drop the display fields.
  Hubcourier::DisplayEDIDInfo mDisplay;
};

struct ParamCase {
  const char* name;
  Hubcourier::ScalerUpdateParam param;
  // startBank and controlBit as the service must receive them once the client has converted them.
  std::uint16_t startBank;  // as sent
  std::uint8_t controlBit;
};
// Gives gtest the case name to print instead of the struct's raw bytes.
void PrintTo(const ParamCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

// The three addresses are fixed so every case checks them against the same constants.
Hubcourier::ScalerUpdateParam Param(short bank, char bit, std::vector<unsigned char> flag) {
  Hubcourier::ScalerUpdateParam param;
  param.wpAddr = 0x11223344;
  param.ppAddr = 0x55667788;
  param.userFlagAddr = 0x1FF8FE;
  param.startBank = bank;
  param.controlBit = bit;
  param.userFlagData = std::move(flag);
  return param;
}

class ScalerUpdateWire : public HubcourierImplTest, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(ScalerUpdateWire, SendsTheParametersAndTheFlagBlob) {
  std::vector<float> reports;
  EXPECT_EQ(mClient->UpdateScalerFirmware(mDisplay, mFile, GetParam().param,
                                          [&](float value) { reports.push_back(value); }),
            0);
  std::lock_guard<std::mutex> lock(mReceived.mutex);
  EXPECT_EQ(mReceived.file, mFile);
  EXPECT_EQ(mReceived.wp, 0x11223344u);
  EXPECT_EQ(mReceived.pp, 0x55667788u);
  EXPECT_EQ(mReceived.flagAddr, 0x1FF8FEu);
  EXPECT_EQ(mReceived.startBank, GetParam().startBank);
  EXPECT_EQ(mReceived.controlBit, GetParam().controlBit);
  EXPECT_EQ(mReceived.flag,
            std::vector<std::uint8_t>(GetParam().param.userFlagData.begin(), GetParam().param.userFlagData.end()));
  // The scaler procedure's two reports reach the callable in the order sent.
  EXPECT_EQ(reports, (std::vector<float>{0.5f, 1.0f}));
}

// NoFlagBytes checks that an empty flag still goes out, as an empty buffer.
INSTANTIATE_TEST_SUITE_P(Params, ScalerUpdateWire,
                         ::testing::Values(ParamCase{"TwoFlagBytes", Param(1, 0, {0xAA, 0x55}), 1, 0},
                                           ParamCase{"NoFlagBytes", Param(8, 7, {}), 8, 7},
                                           // Start bank as an unsigned 16-bit value, control bit as a byte.
                                           ParamCase{"WideValues", Param(-2, -1, {1, 2, 3}), 0xFFFE, 0xFF}),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

// After the scaler update its slot is emptied, so the hub procedure's 0.25 on the scaler callback
// reaches no one, the hub callable sees only 1.0, and the hub result -9 comes back.
TEST_F(HubcourierImplTest, SlotsAreEmptiedAfterTheCallAndKeptApart) {
  int scalerReports = 0;
  ASSERT_EQ(mClient->UpdateScalerFirmware(mDisplay, mFile, Param(1, 0, {}), [&](float) { ++scalerReports; }), 0);
  EXPECT_EQ(scalerReports, 2);
  std::vector<float> hubReports;
  EXPECT_EQ(mClient->UpdateHubFirmware(mDisplay, mFile, [&](float value) { hubReports.push_back(value); }), -9);
  // The hub call's scaler report found the scaler slot empty.
  EXPECT_EQ(scalerReports, 2);
  EXPECT_EQ(hubReports, std::vector<float>{1.0f});
}

TEST_F(HubcourierImplTest, AMissingFileSendsNothing) {
  int reports = 0;
  const std::string kMissing = mFolder.File("absent.bin");
  // Both updates refuse the missing file with -8 before any call: the scaler call count stays 0
  // and no progress is reported.
  EXPECT_EQ(mClient->UpdateScalerFirmware(mDisplay, kMissing, Param(1, 0, {}), [&](float) { ++reports; }), -8);
  EXPECT_EQ(mClient->UpdateHubFirmware(mDisplay, kMissing, [&](float) { ++reports; }), -8);
  std::lock_guard<std::mutex> lock(mReceived.mutex);
  EXPECT_EQ(mReceived.calls, 0);
  EXPECT_EQ(reports, 0);
}

}  // namespace
