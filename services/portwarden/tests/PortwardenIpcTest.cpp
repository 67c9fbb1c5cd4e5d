/*
 * Tests the portwarden RPC procedures by calling them straight from PortwardenIpc's procedure
 * table, with the fake display system and fake clock behind a MonitorPort. Each test encodes a
 * request with WireWriter, runs a procedure through Call, and decodes the response with WireReader
 * in the exact order the procedure writes it. Finish() then confirms nothing is left over. The
 * fixture builds mIpc around the address of mHolder, so Make() can create or replace the port
 * after mIpc exists. Tests that add displays before Make() see them at once.
 */
#include <gtest/gtest.h>

#include "FakeDisplaySystem.h"
#include "PortwardenTestSupport.h"
#include "clock/FakeClock.h"
#include "common/IpcVcpJob.h"
#include "portwarden/PortwardenIpc.h"
#include "rpc/RpcCallContext.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"

namespace {

using platform::RpcStatus;
using platform::WireReader;
using platform::WireWriter;
using portwarden::MonitorPort;
using portwarden::PortwardenIpc;
using portwardentest::Edid;
using portwardentest::FakeDisplaySystem;
using services::IpcVcpJob;

class PortwardenIpcTest : public ::testing::Test {
 protected:
  // Passes mClock for both clock parameters, so one Advance moves every time source the port uses.
  void Make() { mHolder = std::make_unique<MonitorPort>(mSystem, mClock, mClock); }

  // Runs procedure kNumber (2..8) and returns its response; *pStatus gets the runtime status.
  std::vector<uint8_t> Call(uint32_t number, const WireWriter& kRequest, int* pStatus = nullptr) {
    platform::RpcCallContext context(nullptr, nullptr, 1, 0, number);
    WireReader request(kRequest.Bytes());
    WireWriter response;
    // The status is the RPC layer's runtime result, separate from the I32 result code the
    // procedure writes into the response.
    const int kStatus = mIpc.Procedures()[number - 2](context, request, response);
    if (pStatus) *pStatus = kStatus;
    else EXPECT_EQ(kStatus, RpcStatus::kOk);
    return response.Take();
  }

  static WireWriter DisplayRequest(const std::u16string& kModel, const std::u16string& kSerial) {
    WireWriter request;
    // Every display-addressed procedure in these tests expects this leading 3 before the model and
    // serial strings.
    request.WriteI32(3);
    request.WriteWideString(kModel);
    request.WriteWideString(kSerial);
    return request;
  }

  FakeDisplaySystem mSystem;
  platform::FakeClock mClock;
  std::unique_ptr<MonitorPort> mHolder;
  PortwardenIpc mIpc{&mHolder};
};

// The first call runs before any display is added, so an empty list comes back as result 0 and a
// count of 0.
TEST_F(PortwardenIpcTest, DisplayListCarriesCountedBuffersWithTerminators) {
  Make();
  WireWriter request;
  request.WriteI32(0);
  std::vector<uint8_t> bytes = Call(3, request);
  WireReader empty(bytes);
  EXPECT_EQ(empty.ReadI32(), 0);
  EXPECT_EQ(empty.ReadCount(2), 0u);
  EXPECT_TRUE(empty.Finish());

  std::vector<uint8_t> twoBlocks = Edid("ZD5017", "SN1");
  // Padding to 256 bytes checks that an EDID longer than one 128-byte block comes back whole.
  twoBlocks.resize(256, 0x22);
  mSystem.Add(1, L"LMR5017", twoBlocks);
  mSystem.Add(2, L"LMR5391", Edid("ZE5391", "SN2"));
  // The displays are added after Make(), so the clock is moved past 500 ms before procedure 2
  // runs; procedure 3 then lists both displays.
  mClock.Advance(std::chrono::milliseconds(501));
  Call(2, WireWriter());
  bytes = Call(3, request);
  WireReader reader(bytes);
  EXPECT_EQ(reader.ReadI32(), 0);
  ASSERT_EQ(reader.ReadCount(2), 2u);
  EXPECT_TRUE(reader.ReadPresence());
  EXPECT_EQ(reader.ReadByteBuffer(), twoBlocks);
  EXPECT_TRUE(reader.ReadPresence());
  EXPECT_EQ(reader.ReadByteBuffer().size(), 128u);
  EXPECT_TRUE(reader.ReadPresence());
  // Model buffers are counted including their terminating NUL: 6 characters arrive as 7 code
  // units. Serials come back as plain strings.
  EXPECT_EQ(reader.ReadWideBuffer(), std::u16string(u"ZD5017\0", 7));
  EXPECT_TRUE(reader.ReadPresence());
  EXPECT_EQ(reader.ReadWideBuffer(), std::u16string(u"ZE5391\0", 7));
  EXPECT_TRUE(reader.ReadPresence());
  EXPECT_EQ(reader.ReadWideString(), u"SN1");
  EXPECT_TRUE(reader.ReadPresence());
  EXPECT_EQ(reader.ReadWideString(), u"SN2");
  EXPECT_TRUE(reader.Finish());
}

TEST_F(PortwardenIpcTest, CapabilityStringArrivesWithItsNul) {
  mSystem.Add(1, L"LMR5017", Edid("ZD5017", "SN1"));
  // 300 capability characters must arrive as 301 bytes, the last being the NUL.
  mSystem.ddc[100].capabilities = std::string(300, 'c');
  Make();
  std::vector<uint8_t> bytes = Call(4, DisplayRequest(u"ZD5017", u"SN1"));
  WireReader reader(bytes);
  EXPECT_EQ(reader.ReadI32(), 0);
  EXPECT_TRUE(reader.ReadPresence());
  const std::vector<uint8_t> kText = reader.ReadByteBuffer();
  ASSERT_EQ(kText.size(), 301u);
  EXPECT_EQ(kText.back(), 0);
  EXPECT_TRUE(reader.Finish());

  // An unknown serial gives result -2 and no capability buffer at all.
  bytes = Call(4, DisplayRequest(u"ZD5017", u"other"));
  WireReader missing(bytes);
  EXPECT_EQ(missing.ReadI32(), -2);
  EXPECT_FALSE(missing.ReadPresence());
  EXPECT_TRUE(missing.Finish());
}

TEST_F(PortwardenIpcTest, VcpJobComesBackWithValuesAndNormalisedCheckButOwnReserved) {
  mSystem.Add(1, L"LMR5017", Edid("ZD5017", "SN1"));
  mSystem.ddc[100].vcp[0x10] = {30, 100};
  Make();
  IpcVcpJob job;
  job.reserved = 0x5A5A;
  job.vcpCode = 0x10;
  job.check = 5;
  WireWriter request = DisplayRequest(u"ZD5017", u"SN1");
  request.WritePresence(true);
  request.WriteRecord(job);
  std::vector<uint8_t> bytes = Call(5, request);
  WireReader reader(bytes);
  EXPECT_EQ(reader.ReadI32(), 0);
  EXPECT_TRUE(reader.ReadPresence());
  IpcVcpJob back;
  ASSERT_TRUE(reader.ReadRecord(&back));
  EXPECT_EQ(back.value, 30);
  EXPECT_EQ(back.maximum, 100);
  // value and maximum come from the fake's VCP entry, reserved comes back as sent, and check 5
  // comes back as 1.
  EXPECT_EQ(back.reserved, 0x5A5A);
  EXPECT_EQ(back.check, 1);

  WireWriter unknown = DisplayRequest(u"nobody", u"SN1");
  unknown.WritePresence(true);
  unknown.WriteRecord(job);
  bytes = Call(5, unknown);
  WireReader second(bytes);
  // For an unknown display the record is still returned, with value 0 and check 1, alongside
  // result -2.
  EXPECT_EQ(second.ReadI32(), -2);
  EXPECT_TRUE(second.ReadPresence());
  ASSERT_TRUE(second.ReadRecord(&back));
  EXPECT_EQ(back.value, 0);
  EXPECT_EQ(back.check, 1);

  WireWriter noJob = DisplayRequest(u"ZD5017", u"SN1");
  noJob.WritePresence(false);
  bytes = Call(5, noJob);
  WireReader third(bytes);
  EXPECT_EQ(third.ReadI32(), -1);
  EXPECT_FALSE(third.ReadPresence());
  // Only the first request reached the fake's DDC reads: the unknown display and the missing job
  // never touched it.
  EXPECT_TRUE(mSystem.ddc[100].reads.size() == 1);
}

TEST_F(PortwardenIpcTest, RotationAngleOnlyOnSuccessAndMalformedArgumentsFault) {
  mSystem.Add(1, L"LMR5017", Edid("ZD5017", "SN1"));
  mSystem.settings[FakeDisplaySystem::Adapter(1)].orientation = 2;
  Make();
  std::vector<uint8_t> bytes = Call(6, DisplayRequest(u"ZD5017", u"SN1"));
  WireReader reader(bytes);
  EXPECT_EQ(reader.ReadI32(), 0);
  EXPECT_TRUE(reader.ReadPresence());
  EXPECT_EQ(reader.ReadI32(), 2);
  bytes = Call(6, DisplayRequest(u"ZD5017", u"x"));
  WireReader missing(bytes);
  EXPECT_EQ(missing.ReadI32(), -2);
  EXPECT_FALSE(missing.ReadPresence());

  WireWriter rotate = DisplayRequest(u"ZD5017", u"SN1");
  // An angle of 9 is rejected with result -1 instead of a stub fault.
  rotate.WriteI32(9);
  bytes = Call(7, rotate);
  EXPECT_EQ(WireReader(bytes).ReadI32(), -1);

  int status = 0;
  Call(7, DisplayRequest(u"ZD5017", u"SN1"), &status);  // no angle
  // Missing or surplus arguments, and a model sent as a counted buffer instead of a string, fault
  // in the RPC layer with kBadStubData.
  EXPECT_EQ(status, RpcStatus::kBadStubData);
  WireWriter extra = DisplayRequest(u"ZD5017", u"SN1");
  extra.WriteI32(10);
  extra.WriteI32(11);
  Call(8, extra, &status);
  EXPECT_EQ(status, RpcStatus::kBadStubData);
  WireWriter unterminated;
  unterminated.WriteI32(3);
  unterminated.WriteWideBuffer(u"ZD5017");
  unterminated.WriteWideString(u"SN1");
  Call(6, unterminated, &status);
  EXPECT_EQ(status, RpcStatus::kBadStubData);
  // None of the rejected calls left a request in the fake's panelRequest.
  EXPECT_TRUE(mSystem.panelRequest.empty());
}

}  // namespace
