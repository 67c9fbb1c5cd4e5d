// The procedures through the RPC runtime: each decodes its arguments, logs its entry line,
// runs the manager and encodes its results; updates report progress as callbacks.

#include <gtest/gtest.h>

#include "RuntimeFolderEnv.h"
#include "ScriptedDesk.h"
#include "ServerThread.h"
#include "common/IpcVcpJob.h"
#include "common/ServiceResult.h"
#include "hubwarden/HubwardenIpc.h"
#include "hubwarden/HubwardenWire.h"
#include "rpc/RpcBinding.h"
#include "rpc/RpcException.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"

namespace hubwarden::test {
namespace {

using platform::WireReader;
using platform::WireWriter;
using services::ServiceResult;

constexpr char kSerial[] = "IPC000000001";

class HubwardenIpcTest : public ::testing::Test {
 protected:
  // The display is attached as hub instance 7 and the manager is created before the server starts,
  // so the first call finds them ready.
  void SetUp() override {
    mDesk.Attach(7, kSerial);
    mDesk.Manager();
    platform::RpcInterface interface;
    interface.name = "Hubwarden";
    interface.id = hubwarden::kHubwardenInterface;
    // With two slots placed first, the procedures from mIpc are numbered from 2 upward.
    interface.procedures.resize(2);  // the skeleton's, not served here
    for (platform::RpcProcedure& procedure : mIpc.Procedures()) interface.procedures.push_back(procedure);
    mServer = std::make_unique<rpctest::ServerThread>("HubwardenTest", interface);
  }
  // Stops the server thread at the end of each test, before the fixture's members are destroyed.
  void TearDown() override { mServer.reset(); }

  // Writes the display argument that every procedure starts with: id 5, then model name, then
  // serial. The defaults (empty model, the attached serial) give log text such as "id = 5 , model
  // name =  , sn = IPC000000001".
  static WireWriter Display(const std::u16string& kModel = u"", const std::u16string& kSn = u"IPC000000001") {
    WireWriter request;
    request.WriteI32(5);
    request.WriteWideString(kModel);
    request.WriteWideString(kSn);
    return request;
  }

  // Calls kProcedure; progress callbacks go to mReports as (callback number, value).
  std::vector<std::uint8_t> Call(std::uint32_t procedure, const WireWriter& kRequest) {
    // Two callbacks are offered, and each records its own index with the float it reads. This lets
    // tests check which callback a procedure reports on: 0 for scaler updates, 1 for the hub
    // update.
    const platform::RpcCallbacks kCallbacks = {
        [this](WireReader& arguments) { mReports.push_back({0, arguments.ReadFloat()}); },
        [this](WireReader& arguments) { mReports.push_back({1, arguments.ReadFloat()}); }};
    return mBinding.Call(procedure, kRequest, &kCallbacks);
  }
  // For procedures that answer with a single i32. FinishOrThrow makes any bytes left after the
  // result fail the test through an exception.
  std::int32_t CallForResult(std::uint32_t procedure, const WireWriter& kRequest) {
    const std::vector<std::uint8_t> kResponse = Call(procedure, kRequest);
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    reader.FinishOrThrow();
    return kResult;
  }

  // Declared first, so it is constructed before, and destroyed after, every other member.
  rpctest::RuntimeFolderEnv mFolder;
  Desk mDesk;
  // mIpc receives the address of the Desk's manager pointer rather than a manager. The manager
  // that SetUp creates afterwards can therefore still be reached through it.
  HubwardenIpc mIpc{&mDesk.manager};
  std::unique_ptr<rpctest::ServerThread> mServer;
  // The binding uses the same endpoint name, "HubwardenTest", that SetUp gives the server thread.
  platform::RpcBinding mBinding{"HubwardenTest", hubwarden::kHubwardenInterface};
  std::vector<std::pair<int, float>> mReports;
};

// arguments writes the fields specific to the procedure after the display. flagAddr, flag and
// controlBit are what the fake must receive, and lines are log lines that must appear.
struct ScalerProcedureCase {
  const char* name;
  std::uint32_t procedure;
  std::function<void(WireWriter&)> arguments;  // after the display
  std::uint32_t flagAddr;
  std::vector<std::uint8_t> flag;
  std::uint8_t controlBit;
  std::vector<std::string> lines;
};
void PrintTo(const ScalerProcedureCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class ScalerProcedure : public HubwardenIpcTest, public ::testing::WithParamInterface<ScalerProcedureCase> {};

// Start bank 4, the file path and the two addresses come from the case writers and Common. Every
// report must arrive on callback 0, and the last must be 1.0.
TEST_P(ScalerProcedure, PassesItsFlagAndReportsProgress) {
  mDesk.fake.updatePercents = {37};
  WireWriter request = Display();
  GetParam().arguments(request);
  EXPECT_EQ(CallForResult(GetParam().procedure, request), ServiceResult::kOk);
  EXPECT_EQ(mDesk.fake.lastFlagAddr, GetParam().flagAddr);
  EXPECT_EQ(mDesk.fake.lastFlag, GetParam().flag);
  EXPECT_EQ(mDesk.fake.lastControlBit, GetParam().controlBit);
  EXPECT_EQ(mDesk.fake.lastWp, 0x00112233u);
  EXPECT_EQ(mDesk.fake.lastPp, 0x00445566u);
  EXPECT_EQ(mDesk.fake.lastBank, 4u);
  EXPECT_EQ(mDesk.fake.lastPath, u"/fw/s.bin");
  ASSERT_FALSE(mReports.empty());
  for (const auto& kReport : mReports) EXPECT_EQ(kReport.first, 0);
  EXPECT_FLOAT_EQ(mReports.back().second, 1.0f);
  for (const std::string& kLine : GetParam().lines) EXPECT_TRUE(mDesk.log.Has(kLine)) << kLine;
}

// Writes the file path and two 32-bit addresses that all three scaler procedures expect right
// after the display.
void Common(WireWriter& request) {
  request.WriteString("/fw/s.bin");
  request.WriteU32(0x00112233);
  request.WriteU32(0x00445566);
}

INSTANTIATE_TEST_SUITE_P(
    Procedures, ScalerProcedure,
    ::testing::Values(
        ScalerProcedureCase{"First",
                            kIpcScalerFirmwareUpdate,
                            [](WireWriter& r) {
                              Common(r);
                              // The start bank and bank count are 16-bit values here. Only start
                              // bank 4 is checked at the fake; bank count 7 shows up only in the
                              // log line.
                              r.WriteU16(4);
                              r.WriteU16(7);
                            },
                            0x1FF8FE,
                            {0xAA, 0x55},
                            0,
                            {"[IpcScalerFirmwareUpdate] id = 5 , model name =  , sn = IPC000000001 , file = "
                             "/fw/s.bin , wp addr = 0x00112233 , pp addr = 0x00445566 , start bank = 4 , bank num = 7"}},
        ScalerProcedureCase{"Second",
                            kIpcScalerFirmwareUpdateV2,
                            [](WireWriter& r) {
                              Common(r);
                              // The second procedure adds a 32-bit user flag address and an 8-bit
                              // control bit. The flag data is still expected to be {0xAA, 0x55}.
                              r.WriteU32(0x1234);
                              r.WriteU16(4);
                              r.WriteU8(3);
                            },
                            0x1234,
                            {0xAA, 0x55},
                            3,
                            {"[IpcScalerFirmwareUpdateV2] id = 5 , model name =  , sn = IPC000000001 , file = "
                             "/fw/s.bin , wp addr = 0x00112233 , pp addr = 0x00445566 , user flag addr = 0x00001234 "
                             ", start bank = 4 , control bit = 3"}},
        ScalerProcedureCase{"ThirdWithData",
                            kIpcScalerFirmwareUpdateV3,
                            [](WireWriter& r) {
                              Common(r);
                              r.WriteU32(0x1FF000);
                              r.WriteU16(4);
                              r.WriteU8(1);
                              // The third procedure adds the flag data as a byte buffer, which is
                              // logged as spaced hex. An empty buffer reaches the fake as empty
                              // flag data, and no log line is checked for it.
                              r.WriteByteBuffer(std::vector<std::uint8_t>{0x01, 0x02, 0xC3});
                            },
                            0x1FF000,
                            {0x01, 0x02, 0xC3},
                            1,
                            {"[IpcScalerFirmwareUpdateV3] user flag data = 01 02 C3"}},
        ScalerProcedureCase{"ThirdWithoutData",
                            kIpcScalerFirmwareUpdateV3,
                            [](WireWriter& r) {
                              Common(r);
                              r.WriteU32(0x1FF000);
                              r.WriteU16(4);
                              r.WriteU8(1);
                              r.WriteByteBuffer(std::vector<std::uint8_t>{});
                            },
                            0x1FF000,
                            {},
                            1,
                            {}}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

// The hub procedure takes only a file path after the display. All of its reports must arrive on
// callback 1, the reverse of the scaler procedures.
TEST_F(HubwardenIpcTest, HubUpdateReportsOnItsOwnCallback) {
  mDesk.fake.updatePercents = {50};
  WireWriter request = Display();
  request.WriteString("/fw/h.bin");
  EXPECT_EQ(CallForResult(kIpcHubFirmwareUpdate, request), ServiceResult::kOk);
  EXPECT_EQ(mDesk.fake.lastHubPath, "/fw/h.bin");
  ASSERT_FALSE(mReports.empty());
  for (const auto& kReport : mReports) EXPECT_EQ(kReport.first, 1);
  EXPECT_FLOAT_EQ(mReports.back().second, 1.0f);
  EXPECT_TRUE(mDesk.log.Has("[IpcHubFirmwareUpdate] id = 5 , model name =  , sn = IPC000000001 , file = /fw/h.bin"));
}

// The job is optional on both sides: a presence flag comes before the record. The job returns with
// check replaced by 1, while reserved and value are echoed unchanged. With no job, the result is
// kSystemCallFailed and the reply has no record.
TEST_F(HubwardenIpcTest, VcpJobComesBackWithCheckAsOneAndAMissingJobGetsMinus1) {
  services::IpcVcpJob job;
  job.reserved = 77;
  job.operation = 1;
  job.value = 0x30;
  job.vcpCode = 0x10;
  job.checkVcpCode = 0x10;
  job.check = 5;
  job.retryCount = 2;
  WireWriter request = Display();
  request.WritePresence(true);
  request.WriteRecord(job);
  const std::vector<std::uint8_t> kResponse = Call(kIpcProcessVCP, request);
  WireReader reader(kResponse);
  EXPECT_EQ(reader.ReadI32(), ServiceResult::kOk);
  ASSERT_TRUE(reader.ReadPresence());
  services::IpcVcpJob back;
  reader.ReadRecord(&back);
  EXPECT_TRUE(reader.Finish());
  EXPECT_EQ(back.check, 1);
  EXPECT_EQ(back.reserved, 77);
  EXPECT_EQ(back.value, 0x30);

  WireWriter empty = Display();
  empty.WritePresence(false);
  const std::vector<std::uint8_t> kNone = Call(kIpcProcessVCP, empty);
  WireReader none(kNone);
  EXPECT_EQ(none.ReadI32(), ServiceResult::kSystemCallFailed);
  EXPECT_FALSE(none.ReadPresence());
  EXPECT_TRUE(none.Finish());
}

// n is the count written on the wire and dataBytes is the real buffer length. A result of -100
// marks a call the runtime rejects with an RpcException instead of a result.
struct ArrayCase {
  const char* name;
  std::int32_t n;
  std::size_t dataBytes;
  bool read;              // procedure 12, else 11
  std::int32_t readSize;
  int result;             // -100: refused as bad stub data
};
void PrintTo(const ArrayCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class ArrayProcedure : public HubwardenIpcTest, public ::testing::WithParamInterface<ArrayCase> {};

// Request layout: display, i32 20, i32 count, byte buffer, and for the read procedure an i32 read
// size. In every case no write reaches the fake, and OpenHub has been called only once.
TEST_P(ArrayProcedure, RefusesLengthsTheHubCannotCarryBeforeAnyTransfer) {
  WireWriter request = Display();
  request.WriteI32(20);
  request.WriteI32(GetParam().n);
  request.WriteByteBuffer(std::vector<std::uint8_t>(GetParam().dataBytes, 0x82));
  const bool kRead = GetParam().read;
  const std::size_t kWritesBefore = mDesk.fake.Writes().size();
  if (kRead) request.WriteI32(GetParam().readSize);
  const std::uint32_t kProcedure = kRead ? kIpcWriteAndReadArray : kIpcWriteArray;
  // The count of 3 against 2 data bytes is rejected by the runtime with kBadStubData, so no
  // response is decoded.
  if (GetParam().result == -100) {
    try {
      Call(kProcedure, request);
      ADD_FAILURE() << "the call went through";
    } catch (const platform::RpcException& kError) {
      EXPECT_EQ(kError.Code(), platform::RpcStatus::kBadStubData);
    }
  } else {
    const std::vector<std::uint8_t> kResponse = Call(kProcedure, request);
    WireReader reader(kResponse);
    EXPECT_EQ(reader.ReadI32(), GetParam().result);
    // The read procedure's reply carries a presence flag for the read data, and it is absent when
    // the request is refused.
    if (kRead) {
      EXPECT_FALSE(reader.ReadPresence());
    }
    EXPECT_TRUE(reader.Finish());
  }
  EXPECT_EQ(mDesk.fake.Writes().size(), kWritesBefore);
  EXPECT_EQ(mDesk.fake.CountCalls("OpenHub"), 1);  // the listing's only
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ArrayProcedure,
    ::testing::Values(ArrayCase{"WriteNegative", -1, 0, false, 0, ServiceResult::kCommandFail},
                      ArrayCase{"WriteBeyond16Bits", 65536, 65536, false, 0, ServiceResult::kCommandFail},
                      ArrayCase{"WriteCountNotTheData", 3, 2, false, 0, -100},
                      ArrayCase{"ReadSizeOne", 2, 2, true, 1, ServiceResult::kCommandFail},
                      ArrayCase{"ReadSizeZero", 2, 2, true, 0, ServiceResult::kCommandFail},
                      ArrayCase{"ReadSizeNegative", 2, 2, true, -0x7FFFFFFF, ServiceResult::kCommandFail},
                      ArrayCase{"ReadSizeBeyond16Bits", 2, 2, true, 65536, ServiceResult::kCommandFail},
                      ArrayCase{"ReadWithNegativeCount", -5, 0, true, 6, ServiceResult::kCommandFail}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

// A successful reply is the result, a presence flag and the version bytes "0.0" followed by their
// zero byte, four bytes in all.
TEST_F(HubwardenIpcTest, TextsCarryTheirTerminatingZero) {
  mDesk.scalers[7].serial = kSerial;
  const std::vector<std::uint8_t> kResponse = Call(kIpcGetHubVersion, Display());
  WireReader reader(kResponse);
  EXPECT_EQ(reader.ReadI32(), ServiceResult::kOk);
  ASSERT_TRUE(reader.ReadPresence());
  EXPECT_EQ(reader.ReadByteBuffer(), (std::vector<std::uint8_t>{'0', '.', '0', 0}));
  EXPECT_TRUE(reader.Finish());
  // A model name that the attached display does not report makes the lookup fail with no version.
  // The entry log line still records the model that was asked for.
  const std::vector<std::uint8_t> kNamed = Call(kIpcGetHubVersion, Display(u"ZD5017"));
  WireReader named(kNamed);
  EXPECT_EQ(named.ReadI32(), ServiceResult::kTargetDisplayNotExist);
  EXPECT_FALSE(named.ReadPresence());
  EXPECT_TRUE(mDesk.log.Has("[IpcGetHubVersion] id = 5 , model name = ZD5017 , sn = IPC000000001"));
}

}  // namespace
}  // namespace hubwarden::test
