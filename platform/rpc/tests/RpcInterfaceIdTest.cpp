// Interface identity: its text form, its wire form, and which requests a server serves.

#include <gtest/gtest.h>

#include <atomic>

#include "RuntimeFolderEnv.h"
#include "ServerThread.h"
#include "TestInterface.h"
#include "rpc/RpcBinding.h"
#include "rpc/RpcInterfaceId.h"
#include "rpc/RpcStatus.h"

namespace {

using platform::RpcBinding;
using platform::RpcInterfaceId;
using platform::RpcStatus;

constexpr char kUuid[] = "c121dd04-3f46-4550-b989-2352fff2048e";
constexpr char kOtherUuid[] = "b6ce316a-6ca8-42bc-9361-b8420c239dff";

// Made at compile time, as the services' constants are.
constexpr RpcInterfaceId kServed = RpcInterfaceId::Make(kUuid, 1, 2);

TEST(RpcInterfaceIdTest, UuidTextGivesItsBytesInWrittenOrder) {
  const std::array<uint8_t, 16> kExpected = {0xC1, 0x21, 0xDD, 0x04, 0x3F, 0x46, 0x45, 0x50,
                                             0xB9, 0x89, 0x23, 0x52, 0xFF, 0xF2, 0x04, 0x8E};
  EXPECT_EQ(kServed.uuid, kExpected);
  std::array<uint8_t, 16> upper{};
  ASSERT_TRUE(RpcInterfaceId::ParseUuid("C121DD04-3F46-4550-B989-2352FFF2048E", &upper));
  EXPECT_EQ(upper, kExpected);
}

TEST(RpcInterfaceIdTest, OtherTextsAreNotUuids) {
  const char* const kTexts[] = {
      "",
      "c121dd04-3f46-4550-b989-2352fff2048",    // one digit short
      "c121dd04-3f46-4550-b989-2352fff2048e0",  // one digit more
      "c121dd043-f46-4550-b989-2352fff2048e",   // dash out of place
      "c121dd04-3f46-4550-b989+2352fff2048e",   // not a dash
      "c121dd04-3f46-4550-b989-2352fff2048g",   // not a hex digit
      "{121dd04-3f46-4550-b989-2352fff2048e}",
  };
  for (const char* kText : kTexts) {
    std::array<uint8_t, 16> bytes{};
    bytes.fill(0x5A);
    EXPECT_FALSE(RpcInterfaceId::ParseUuid(kText, &bytes)) << kText;
    EXPECT_EQ(bytes[0], 0x5A) << "left as it was: " << kText;
    EXPECT_THROW(RpcInterfaceId::Make(kText, 1, 0), std::invalid_argument) << kText;
  }
}

TEST(RpcInterfaceIdTest, WireFormIsTheUuidThenMajorAndMinorLittleEndian) {
  const RpcInterfaceId kId = RpcInterfaceId::Make(kUuid, 0x0102, 0x0304);
  uint8_t bytes[RpcInterfaceId::kWireSize + 1] = {};
  kId.Encode(bytes);
  EXPECT_EQ(bytes[0], 0xC1);
  EXPECT_EQ(bytes[15], 0x8E);
  EXPECT_EQ(bytes[16], 0x02);
  EXPECT_EQ(bytes[17], 0x01);
  EXPECT_EQ(bytes[18], 0x04);
  EXPECT_EQ(bytes[19], 0x03);
  RpcInterfaceId back;
  ASSERT_TRUE(RpcInterfaceId::Decode(bytes, RpcInterfaceId::kWireSize, &back));
  EXPECT_EQ(back, kId);
  EXPECT_FALSE(RpcInterfaceId::Decode(bytes, RpcInterfaceId::kWireSize - 1, &back));
}

struct NameCase {
  const char* name;
  const char* uuid;
  uint16_t major;
  uint16_t minor;
  int expected;  // the call's code: kOk or kUnknownInterface
};

void PrintTo(const NameCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class RpcInterfaceNameTest : public ::testing::TestWithParam<NameCase> {
 protected:
  rpctest::RuntimeFolderEnv mFolder;
};

// A server of version 1.2 serves clients built for 1.0 to 1.2 of its own UUID, and runs no
// procedure for any other.
TEST_P(RpcInterfaceNameTest, ServerRunsOnlyRequestsItsInterfaceAccepts) {
  std::atomic<int> runs{0};
  platform::RpcInterface interface = rpctest::MakeTestInterface();
  interface.id = kServed;
  interface.procedures[rpctest::kAdd] = [&runs, add = interface.procedures[rpctest::kAdd]](
                                            platform::RpcCallContext& context, platform::WireReader& in,
                                            platform::WireWriter& out) {
    ++runs;
    return add(context, in, out);
  };
  rpctest::ServerThread server("RpcTest", std::move(interface));

  const NameCase& kCase = GetParam();
  RpcBinding client("RpcTest", RpcInterfaceId::Make(kCase.uuid, kCase.major, kCase.minor));
  EXPECT_EQ(rpctest::CodeOf([&] { EXPECT_EQ(rpctest::Add(client, 2, 3), 5); }), kCase.expected);
  EXPECT_EQ(runs, kCase.expected == RpcStatus::kOk ? 1 : 0);
  // A refusal ends neither the connection's use nor the server's: the next call is answered.
  EXPECT_EQ(rpctest::CodeOf([&] { rpctest::Add(client, 1, 1); }), kCase.expected);
  RpcBinding own("RpcTest", kServed);
  EXPECT_EQ(rpctest::Add(own, 20, 22), 42);
}

INSTANTIATE_TEST_SUITE_P(
    Names, RpcInterfaceNameTest,
    ::testing::Values(NameCase{"same_version", kUuid, 1, 2, RpcStatus::kOk},
                      NameCase{"lower_minor", kUuid, 1, 1, RpcStatus::kOk},
                      NameCase{"minor_zero", kUuid, 1, 0, RpcStatus::kOk},
                      NameCase{"higher_minor", kUuid, 1, 3, RpcStatus::kUnknownInterface},
                      NameCase{"higher_major", kUuid, 2, 2, RpcStatus::kUnknownInterface},
                      NameCase{"lower_major", kUuid, 0, 2, RpcStatus::kUnknownInterface},
                      NameCase{"other_uuid", kOtherUuid, 1, 2, RpcStatus::kUnknownInterface},
                      NameCase{"nil_uuid", "00000000-0000-0000-0000-000000000000", 1, 2,
                               RpcStatus::kUnknownInterface}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
