// Request framing, reply checksums and the serial-number table.

#include <gtest/gtest.h>

#include "hubwarden/DdcFraming.h"

namespace hubwarden {
namespace {

// `built` is computed when the cases are instantiated; the test only compares bytes.
struct FramingCase {
  const char* name;
  Bytes built;
  Bytes expected;
};

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, BuildsTheBytesSent) { EXPECT_EQ(GetParam().built, GetParam().expected); }

// Takes the body by value and returns it with the checksum byte appended.
Bytes WithChecksum(Bytes body) {
  AppendDdcChecksum(body);
  return body;
}

// The checksum XORs 0x01 with every byte, so an empty body gives {0x01}, and GetVcp10 gives 0x01 ^
// 0x82 ^ 0x01 ^ 0x10 = 0x92.
INSTANTIATE_TEST_SUITE_P(
    Messages, Framing,
    ::testing::Values(
        FramingCase{"GetVcp10", BuildGetVcpRequest(0x10), {0x82, 0x01, 0x10, 0x92}},
        FramingCase{"SetVcp10", BuildSetVcpRequest(0x10, 0x1234), {0x84, 0x03, 0x10, 0x12, 0x34, 0xB0}},
        // Only the low 16 bits of the value go out.
        FramingCase{"SetVcpWide", BuildSetVcpRequest(0x10, 0x10032),
                    BuildSetVcpRequest(0x10, 0x0032)},
        FramingCase{"Capabilities", BuildCapabilityRequest(0x010B),
                    {0x83, 0xF3, 0x01, 0x0B, static_cast<std::uint8_t>(0x01 ^ 0x83 ^ 0xF3 ^ 0x01 ^ 0x0B)}},
        FramingCase{"RawQuery", WithChecksum({0x83, 0x91, 0x00, 0x02}), {0x83, 0x91, 0x00, 0x02, 0x11}},
        FramingCase{"EmptyBody", WithChecksum({}), {0x01}}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

struct ChecksumCase {
  const char* name;
  Bytes reply;
  bool ok;
};

class ReplyChecksum : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(ReplyChecksum, FollowsTheRule) { EXPECT_EQ(ReplyChecksumOk(GetParam().reply), GetParam().ok); }

// The last byte must equal 0x3E XORed with bytes 1 through the second-to-last. In TwoBytes nothing
// lies between, so the last byte must be 0x3E; fewer than two bytes always fails.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyChecksum,
    ::testing::Values(
        // 0x3E ^ 0x84 ^ 0x02 ^ 0x10 = 0xA8
        ChecksumCase{"Valid", {0x6E, 0x84, 0x02, 0x10, 0xA8}, true},
        ChecksumCase{"Wrong", {0x6E, 0x84, 0x02, 0x10, 0xA9}, false},
        // Byte 0 is not part of it.
        ChecksumCase{"SourceIgnored", {0x00, 0x84, 0x02, 0x10, 0xA8}, true},
        ChecksumCase{"TwoBytes", {0x6E, 0x3E}, true},
        ChecksumCase{"OneByte", {0x3E}, false}, ChecksumCase{"Empty", {}, false}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

struct SerialCase {
  const char* name;
  std::string text;
  bool ok;
};

class SerialText : public ::testing::TestWithParam<SerialCase> {};

TEST_P(SerialText, AcceptsTwelveLettersAndDigits) { EXPECT_EQ(IsSerialText(GetParam().text), GetParam().ok); }

// Exactly twelve characters are required. A space, a NUL or a byte such as 0xC3 anywhere rejects
// the text.
INSTANTIATE_TEST_SUITE_P(
    Texts, SerialText,
    ::testing::Values(SerialCase{"Valid", "ABC123def456", true},
                      SerialCase{"TrailingSpace", "ABC123def45 ", false},
                      SerialCase{"Eleven", "ABC123def45", false},
                      SerialCase{"Thirteen", "ABC123def4567", false},
                      SerialCase{"Zeros", std::string(12, '\0'), false},
                      SerialCase{"NonAscii", "ABC123def45\xC3", false}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

// The last two variants send identical bytes and differ only in the reply size expected, 19 versus
// 18.
TEST(SerialRequests, FourVariantsInOrder) {
  const auto& kRequests = SerialRequests();
  ASSERT_EQ(kRequests.size(), 4u);
  EXPECT_EQ(kRequests[0].message, (Bytes{0x84, 0xC0, 0x99, 0xAA, 0x11, 0xFF}));
  EXPECT_EQ(kRequests[0].ReplySize(), 17u);
  EXPECT_EQ(kRequests[1].message, (Bytes{0x84, 0x01, 0xFE, 0xEF, 0x13, 0xFF}));
  EXPECT_EQ(kRequests[1].ReplySize(), 15u);
  EXPECT_EQ(kRequests[2].message, (Bytes{0x82, 0x91, 0x41, 0xFF}));
  EXPECT_EQ(kRequests[2].ReplySize(), 19u);
  EXPECT_EQ(kRequests[3].message, kRequests[2].message);
  EXPECT_EQ(kRequests[3].ReplySize(), 18u);
}

// The minor part is plain decimal, so 10 prints as "1.10".
TEST(VersionText, DecimalWithoutLeadingZeros) {
  EXPECT_EQ(VersionText(1, 5), "1.5");
  EXPECT_EQ(VersionText(1, 10), "1.10");
  EXPECT_EQ(VersionText(0, 7), "0.7");
  EXPECT_EQ(VersionText(2, 3), "2.3");
}

}  // namespace
}  // namespace hubwarden
