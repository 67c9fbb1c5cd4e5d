/*
 * Tests ScalerResponder. Its static Write takes one request frame for a monitor and its scaler,
 * applies or records it, and leaves any answer in the scaler's reply; its Read hands that answer
 * out. The fixture keeps a monitor with two VCP codes and a scaler with a serial, and Exchange
 * pairs one Write with one Read. Cases cover the request checksum, Get and Set VCP, framing
 * checks, capability fragments, busy replies, serial queries that differ by scaler variant, and
 * maker commands stored in the scaler.
 */
#include <gtest/gtest.h>

#include "desk/ScalerResponder.h"

namespace {

using simdesk::Desk;
using simdesk::DeskMonitor;
using simdesk::ScalerResponder;
using Bytes = std::vector<uint8_t>;

// Appends the checksum that RequestChecksum computes, so cases can write frames without one.
Bytes WithChecksum(Bytes message) {
  message.push_back(ScalerResponder::RequestChecksum(message));
  return message;
}

class ScalerResponderTest : public ::testing::Test {
 protected:
  ScalerResponderTest() {
    mMonitor.vcp[0x10] = {50, 100, false};
    mMonitor.vcp[0xC9] = {0x0107, 0xFFFF, false};
    mScaler.serial = "AB12CD34EF56";
  }

  // Writes kMessage, then reads kSize bytes; empty when the write is refused or nothing waits.
  Bytes Exchange(const Bytes& kMessage, size_t kSize) {
    std::string note;
    if (!ScalerResponder::Write(mScaler, mMonitor, kMessage, note)) return {};
    Bytes reply(kSize, 0xEE);
    if (!ScalerResponder::Read(mScaler, reply, note)) return {};
    return reply;
  }

  DeskMonitor mMonitor;
  Desk::Scaler mScaler;
};

TEST_F(ScalerResponderTest, RequestChecksumStartsFromOne) {
  // An XOR of all bytes seeded with 0x01: 0x82 ^ 0x01 ^ 0x10 is 0x93, and 0x93 ^ 0x01 is 0x92. An
  // empty frame gives just 0x01.
  EXPECT_EQ(WithChecksum({0x82, 0x01, 0x10}), (Bytes{0x82, 0x01, 0x10, 0x92}));
  EXPECT_EQ(WithChecksum({0x84, 0x03, 0x10, 0x12, 0x34}), (Bytes{0x84, 0x03, 0x10, 0x12, 0x34, 0xB0}));
  EXPECT_EQ(WithChecksum({}), (Bytes{0x01}));
}

TEST_F(ScalerResponderTest, GetVcpAnswersMaximumAndCurrentWithTheReplyChecksum) {
  const Bytes reply = Exchange({0x82, 0x01, 0x10, 0x92}, 11);
  ASSERT_EQ(reply.size(), 11u);
  // The reply is 0x6E, then length 0x88 for eight payload bytes: 02, result 00, code 10, maximum
  // 0x0064 and current 0x0032, each value as high then low byte.
  EXPECT_EQ(Bytes(reply.begin(), reply.end() - 1), (Bytes{0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 100, 0x00, 50}));
  // The reply checksum is seeded with 0x3E and covers bytes 1 through the one before the checksum.
  uint8_t sum = 0x3E;
  for (size_t i = 1; i + 1 < reply.size(); ++i) sum ^= reply[i];
  EXPECT_EQ(reply.back(), sum);

  const Bytes unknown = Exchange(WithChecksum({0x82, 0x01, 0x77}), 11);
  ASSERT_EQ(unknown.size(), 11u);
  EXPECT_EQ(unknown[3], 0x01);  // result code: unsupported
  EXPECT_EQ(unknown[4], 0x77);
}

TEST_F(ScalerResponderTest, SetVcpChangesTheValueAfterThePendingWrites) {
  // The first two Set VCP writes are accepted without effect, and the third applies 0x1234 from
  // bytes 12 34.
  mScaler.writesBeforeEffect = 2;
  std::string note;
  const Bytes set = {0x84, 0x03, 0x10, 0x12, 0x34, 0xB0};
  for (uint32_t expected : {50u, 50u, 0x1234u}) {
    ASSERT_TRUE(ScalerResponder::Write(mScaler, mMonitor, set, note));
    EXPECT_EQ(mMonitor.vcp[0x10].current, expected);
  }
  EXPECT_FALSE(mScaler.reply.has_value());  // a Set VCP leaves nothing to read
}

TEST_F(ScalerResponderTest, FramingFaultsAreRefused) {
  std::string note;
  // Rejected frames: a wrong checksum, a 0x83 length byte on a frame with only two payload bytes
  // and a checksum, a first byte without the 0x80 bit, and a lone length byte.
  for (const Bytes& kBad : {Bytes{0x82, 0x01, 0x10, 0x93}, Bytes{0x83, 0x01, 0x10, 0x92}, Bytes{0x02, 0x03},
                            Bytes{0x82}}) {
    EXPECT_FALSE(ScalerResponder::Write(mScaler, mMonitor, kBad, note));
    // A refused write leaves no reply behind.
    EXPECT_FALSE(mScaler.reply.has_value());
  }
}

TEST_F(ScalerResponderTest, CapabilityFragmentsOfElevenBytesThenAnEmptyOne) {
  // 22 characters, exactly two 11-byte fragments.
  mMonitor.capabilities = "(prot(mon)type(lcd))xy";
  ASSERT_EQ(mMonitor.capabilities.size(), 22u);
  std::string text;
  for (int offset : {0, 11, 22}) {
    const Bytes reply = Exchange(WithChecksum({0x83, 0xF3, 0x00, static_cast<uint8_t>(offset)}), 16);
    ASSERT_EQ(reply.size(), 16u);
    EXPECT_EQ(reply[2], 0xE3);
    EXPECT_EQ(reply[3], 0x00);
    EXPECT_EQ(reply[4], offset);
    // The low seven bits of the length byte count E3, the two offset bytes and the text, so
    // subtracting 3 leaves the fragment size. An offset at the end of the string gets an empty
    // fragment.
    const int k = (reply[1] & 0x7F) - 3;
    EXPECT_EQ(k, offset < 22 ? 11 : 0);
    text.append(reply.begin() + 5, reply.begin() + 5 + k);
  }
  EXPECT_EQ(text, mMonitor.capabilities);
}

TEST_F(ScalerResponderTest, BusyReadsAnswerTheBusyFrameThenCountDown) {
  // One busy read is pending, so the reply is 0x6E, 0x80, 0xBE and zeros. The count then drops to
  // 0, and the next exchange answers normally.
  mScaler.busyReads = 1;
  const Bytes busy = Exchange(WithChecksum({0x82, 0x01, 0x10}), 11);
  EXPECT_EQ(busy, (Bytes{0x6E, 0x80, 0xBE, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(mScaler.busyReads, 0);
  EXPECT_EQ(Exchange(WithChecksum({0x82, 0x01, 0x10}), 11)[9], 50);
}

TEST_F(ScalerResponderTest, ReadWithNothingWaitingFails) {
  Bytes buffer(4);
  std::string note;
  // With no reply stored, Read fails.
  EXPECT_FALSE(ScalerResponder::Read(mScaler, buffer, note));
}

// One variant's serial request: the scaler's own variant, the request, the reply size, where the
// 12-character serial starts and, when answered, the first reply byte.
struct SerialCase {
  int scalerVariant;
  Bytes request;
  size_t size;
  size_t offset;
  bool answered;
  uint8_t firstByte;
};

class SerialVariantTest : public ScalerResponderTest, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(SerialVariantTest, OnlyTheScalersOwnVariantCarriesTheSerial) {
  const SerialCase& c = GetParam();
  mScaler.serialVariant = c.scalerVariant;
  const Bytes reply = Exchange(c.request, c.size);
  ASSERT_EQ(reply.size(), c.size);
  const std::string text(reply.begin() + static_cast<std::ptrdiff_t>(c.offset),
                         reply.begin() + static_cast<std::ptrdiff_t>(c.offset + 12));
  if (c.answered) {
    EXPECT_EQ(text, "AB12CD34EF56");
    EXPECT_EQ(reply[0], c.firstByte);
  } else {
    // Exchange fills its buffer with 0xEE, so all zeros shows that another variant's request is
    // still accepted but answered with a zero reply.
    EXPECT_EQ(reply, Bytes(c.size, 0));
  }
}

const Bytes kV1 = {0x84, 0xC0, 0x99, 0xAA, 0x11, 0xFF};
const Bytes kV2 = {0x84, 0x01, 0xFE, 0xEF, 0x13, 0xFF};
const Bytes kV34 = {0x82, 0x91, 0x41, 0xFF};

// Variants 1 and 2 each answer only their own request. Variants 3 and 4 share one request but
// differ in reply length, serial offset and first byte, which is 0x6F for variant 3.
INSTANTIATE_TEST_SUITE_P(Variants, SerialVariantTest,
                         ::testing::Values(SerialCase{1, kV1, 17, 4, true, 0x6E},
                                           SerialCase{1, kV2, 15, 2, false, 0},
                                           SerialCase{2, kV2, 15, 2, true, 0x6E},
                                           SerialCase{2, kV1, 17, 4, false, 0},
                                           SerialCase{3, kV34, 19, 6, true, 0x6F},
                                           SerialCase{4, kV34, 18, 5, true, 0x6E},
                                           SerialCase{3, kV1, 17, 4, false, 0}));

TEST_F(ScalerResponderTest, MakerCommandsAreStoredAndQueriesAnswerFromTheStore) {
  std::string note;
  // Command 0x90 stores its data byte under key 0x01 and queues no reply.
  ASSERT_TRUE(ScalerResponder::Write(mScaler, mMonitor, WithChecksum({0x83, 0x90, 0x01, 0x05}), note));
  EXPECT_EQ(mScaler.commands.at(0x01), (Bytes{0x05}));
  EXPECT_FALSE(mScaler.reply.has_value());

  // Query 0x91 answers key 0x01 from the store.
  const Bytes mode = Exchange(WithChecksum({0x82, 0x91, 0x01}), 6);
  EXPECT_EQ(Bytes(mode.begin(), mode.end() - 1), (Bytes{0x6E, 0x84, 0x91, 0x00, 0x01}));

  // Key 0x41 answers with the scaler serial: length 0x8F for 15 payload bytes, three echoed and 12
  // of serial.
  const Bytes serial = Exchange(WithChecksum({0x82, 0x91, 0x41}), 18);
  EXPECT_EQ(Bytes(serial.begin() + 1, serial.begin() + 5), (Bytes{0x8F, 0x91, 0x00, 0x41}));
  EXPECT_EQ(std::string(serial.begin() + 5, serial.begin() + 17), "AB12CD34EF56");

  mMonitor.edid.assign(128, 0);
  mMonitor.edid[112] = 0x5A;
  // Key 0x45 with 10 00 70 asks for 16 EDID bytes from offset 0x70 = 112. Length 0x96 gives 22
  // payload bytes, six echoed and 16 of EDID, and the first of these is the 0x5A planted at 112.
  const Bytes edid = Exchange(WithChecksum({0x85, 0x91, 0x45, 0x10, 0x00, 0x70}), 25);
  EXPECT_EQ(Bytes(edid.begin() + 1, edid.begin() + 8), (Bytes{0x96, 0x91, 0x00, 0x45, 0x10, 0x00, 0x70}));
  EXPECT_EQ(edid[8], 0x5A);

  mScaler.commands[0x03] = Bytes{1, 2, 3, 4, 5, 6};
  // The query for key 0x03 answers 5 and 6, the last two of the six stored bytes; length 0x85
  // counts three echoed bytes plus these two.
  const Bytes gamma = Exchange(WithChecksum({0x87, 0x91, 0x03, 0x00, 0x01, 0x02, 0x04, 0x00}), 8);
  EXPECT_EQ(Bytes(gamma.begin() + 1, gamma.begin() + 7), (Bytes{0x85, 0x91, 0x00, 0x03, 5, 6}));
}

}  // namespace
