/*
 * Tests the 20-byte frame header codec and the FrameChannel that moves frames over a stream
 * socket. Header tests build bytes with HeaderBytes, check the exact layout, then change single
 * bytes to see which check Decode reports. Channel tests wrap one end of a socketpair in a
 * FrameChannel. They drive the other end with a second channel or with raw writes: big and empty
 * frames, byte-at-a-time delivery, streams cut at chosen points, oversized headers, a vanished
 * peer and random bytes.
 */
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "rpc/FrameChannel.h"
#include "rpc/FrameHeader.h"

namespace {

using platform::Frame;
using platform::FrameChannel;
using platform::FrameHeader;
using platform::FrameKind;
using platform::HeaderCheck;
using platform::ReceiveResult;

// Encodes any field values, invalid lengths included, so tests can forge headers that Send would
// not produce.
std::vector<uint8_t> HeaderBytes(FrameKind kind, uint32_t number, int32_t status, uint32_t length) {
  FrameHeader header;
  header.kind = kind;
  header.number = number;
  header.status = status;
  header.length = length;
  std::vector<uint8_t> bytes(FrameHeader::kSize);
  header.Encode(bytes.data());
  return bytes;
}

TEST(FrameHeaderTest, EncodesTheDocumentedLayout) {
  const std::vector<uint8_t> bytes = HeaderBytes(FrameKind::kFault, 0x0D, -2, 0x10203);
  // Offsets 0-3 hold the magic, 4 the version, 5 the kind, 6-7 reserved zeros, 8-11 the number,
  // 12-15 the status (-2 in two's complement is FE FF FF FF) and 16-19 the length 0x10203 least
  // significant first.
  const std::vector<uint8_t> expected = {'O', 'R', 'P', 'C', 2, 5, 0, 0, 0x0D, 0, 0, 0,
                                         0xFE, 0xFF, 0xFF, 0xFF, 0x03, 0x02, 0x01, 0};
  EXPECT_EQ(bytes, expected);
  FrameHeader back;
  ASSERT_EQ(FrameHeader::Decode(bytes.data(), &back), HeaderCheck::kOk);
  EXPECT_EQ(back.kind, FrameKind::kFault);
  EXPECT_EQ(back.number, 0x0Du);
  EXPECT_EQ(back.status, -2);
  EXPECT_EQ(back.length, 0x10203u);
}

// One byte to overwrite at offset, and the check Decode should then report.
struct HeaderCase {
  const char* name;
  size_t offset;
  uint8_t value;
  HeaderCheck expected;
};

// gtest prints a test case through this, so failures show the case name instead of the struct's
// bytes.
void PrintTo(const HeaderCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class FrameHeaderCheckTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(FrameHeaderCheckTest, RefusesWhatIsNotOurs) {
  // Starts from a valid header, so only the overwritten byte can cause the reported check.
  std::vector<uint8_t> bytes = HeaderBytes(FrameKind::kRequest, 1, 0, 0);
  bytes[GetParam().offset] = GetParam().value;
  FrameHeader header;
  EXPECT_EQ(FrameHeader::Decode(bytes.data(), &header), GetParam().expected);
}

// Offsets 0, 4, 5 and 7 hit the magic, version, kind and reserved bytes; offset 19 is the top byte
// of the length, so 0x02 there makes 0x02000000. Kinds 0 and 6 fail on either side of the accepted
// range 1 to 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameHeaderCheckTest,
    ::testing::Values(HeaderCase{"magic", 0, 'X', HeaderCheck::kBadMagic},
                      HeaderCase{"version_one", 4, 1, HeaderCheck::kBadVersion},
                      HeaderCase{"version_three", 4, 3, HeaderCheck::kBadVersion},
                      HeaderCase{"kind_zero", 5, 0, HeaderCheck::kBadKind},
                      HeaderCase{"kind_six", 5, 6, HeaderCheck::kBadKind},
                      HeaderCase{"reserved", 7, 1, HeaderCheck::kBadReserved},
                      // A length of 32 MiB, twice the bound.
                      HeaderCase{"oversized", 19, 0x02, HeaderCheck::kOversized}),
    [](const auto& info) { return std::string(info.param.name); });

// The bound is inclusive: kMaxPayload decodes and one byte more is refused.
TEST(FrameHeaderTest, TheBoundItselfIsAllowed) {
  const std::vector<uint8_t> bytes = HeaderBytes(FrameKind::kRequest, 0, 0, FrameHeader::kMaxPayload);
  FrameHeader header;
  EXPECT_EQ(FrameHeader::Decode(bytes.data(), &header), HeaderCheck::kOk);
  const std::vector<uint8_t> over = HeaderBytes(FrameKind::kRequest, 0, 0, FrameHeader::kMaxPayload + 1);
  EXPECT_EQ(FrameHeader::Decode(over.data(), &header), HeaderCheck::kOversized);
}

class FrameChannelTest : public ::testing::Test {
 protected:
  // The reading end is owned by a FrameChannel. The other end stays a plain fd, so a test can
  // write arbitrary bytes or hand it to its own channel.
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    mReader = std::make_unique<FrameChannel>(fds[0]);
    mWriterFd = fds[1];
  }
  void TearDown() override { CloseWriter(); }

  // Setting -1 makes a second call, and TearDown after a test that handed the fd away, leave the
  // descriptor alone.
  void CloseWriter() {
    if (mWriterFd >= 0) close(mWriterFd);
    mWriterFd = -1;
  }
  void WriteRaw(const std::vector<uint8_t>& kBytes) {
    ASSERT_EQ(write(mWriterFd, kBytes.data(), kBytes.size()), ssize_t(kBytes.size()));
  }

  std::unique_ptr<FrameChannel> mReader;
  int mWriterFd = -1;
};

TEST_F(FrameChannelTest, FramesOfEverySizeArriveWhole) {
  // The writer channel now holds the fd, so mWriterFd is cleared and TearDown will not close it.
  FrameChannel writer(mWriterFd);
  mWriterFd = -1;
  // 3 MiB + 7 bytes is more than one write can hand to the socket at once, so sending runs on a
  // thread while this one reads.
  std::vector<uint8_t> big(3 * 1024 * 1024 + 7);
  // i*31 truncated to a byte varies along the buffer, so moved or lost bytes fail the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 31);
  const std::vector<uint8_t> small = {1, 2, 3};
  std::thread sender([&] {
    EXPECT_TRUE(writer.Send(FrameKind::kRequest, 3, 0, small));
    // A null pointer with length 0 sends a frame with an empty payload.
    EXPECT_TRUE(writer.Send(FrameKind::kCallback, 1, 0, nullptr, 0));
    EXPECT_TRUE(writer.Send(FrameKind::kResponse, 4, -6, big));
    EXPECT_TRUE(writer.Send(FrameKind::kFault, 2, 1783, small));
  });
  Frame frame;
  ASSERT_EQ(mReader->Receive(&frame), ReceiveResult::kOk);
  EXPECT_EQ(frame.kind, FrameKind::kRequest);
  EXPECT_EQ(frame.number, 3u);
  EXPECT_EQ(frame.payload, small);
  ASSERT_EQ(mReader->Receive(&frame), ReceiveResult::kOk);
  EXPECT_EQ(frame.kind, FrameKind::kCallback);
  EXPECT_TRUE(frame.payload.empty());
  ASSERT_EQ(mReader->Receive(&frame), ReceiveResult::kOk);
  EXPECT_EQ(frame.status, -6);
  // EXPECT_TRUE on == keeps gtest from printing 3 MiB of bytes if the check fails.
  EXPECT_TRUE(frame.payload == big);
  ASSERT_EQ(mReader->Receive(&frame), ReceiveResult::kOk);
  EXPECT_EQ(frame.kind, FrameKind::kFault);
  EXPECT_EQ(frame.status, 1783);
  sender.join();
}

TEST_F(FrameChannelTest, AssemblesAFrameWrittenOneByteAtATime) {
  std::vector<uint8_t> bytes = HeaderBytes(FrameKind::kRequest, 9, 0, 5);
  bytes.insert(bytes.end(), {'h', 'e', 'l', 'l', 'o'});
  std::thread sender([&] {
    // One byte per write, so Receive has to assemble both the header and the payload from many
    // short reads.
    for (uint8_t byte : bytes) ASSERT_EQ(write(mWriterFd, &byte, 1), 1);
  });
  Frame frame;
  ASSERT_EQ(mReader->Receive(&frame), ReceiveResult::kOk);
  EXPECT_EQ(frame.payload, (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
  sender.join();
}

struct CutCase {
  const char* name;
  size_t keep;  // bytes of a 20 + 8 byte frame written before the writer closes
  ReceiveResult expected;
};

void PrintTo(const CutCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class FrameChannelCutTest : public FrameChannelTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(FrameChannelCutTest, TellsACleanEndFromABrokenFrame) {
  // A 20-byte header announcing 8 payload bytes, followed by those 8 bytes.
  std::vector<uint8_t> bytes = HeaderBytes(FrameKind::kRequest, 1, 0, 8);
  bytes.resize(bytes.size() + 8, 0x55);
  bytes.resize(GetParam().keep);
  // The "nothing" case writes no bytes, so the reader sees end of stream exactly at a frame
  // boundary.
  if (!bytes.empty()) WriteRaw(bytes);
  CloseWriter();
  Frame frame;
  EXPECT_EQ(mReader->Receive(&frame), GetParam().expected);
}

// 0 bytes is a clean end (kClosed). 7 stops inside the header and 23 (20 + 3) inside the payload,
// both kBroken. 28 is the whole frame.
INSTANTIATE_TEST_SUITE_P(Cases, FrameChannelCutTest,
                         ::testing::Values(CutCase{"nothing", 0, ReceiveResult::kClosed},
                                           CutCase{"inside_header", 7, ReceiveResult::kBroken},
                                           CutCase{"inside_payload", 23, ReceiveResult::kBroken},
                                           CutCase{"whole_frame", 28, ReceiveResult::kOk}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameChannelTest, OversizedHeaderIsRefusedBeforeItsPayload) {
  // Nothing follows the header: a reader that waited for the payload would hang here.
  WriteRaw(HeaderBytes(FrameKind::kRequest, 0, 0, FrameHeader::kMaxPayload + 1));
  Frame frame;
  EXPECT_EQ(mReader->Receive(&frame), ReceiveResult::kMalformed);
}

// Destroying the reading channel leaves the writer without a peer. Send must return false; a
// SIGPIPE would end the test process instead, because that is the signal's default action.
TEST_F(FrameChannelTest, SendToAClosedPeerFailsWithoutSignal) {
  FrameChannel writer(mWriterFd);
  mWriterFd = -1;
  mReader.reset();
  EXPECT_FALSE(writer.Send(FrameKind::kRequest, 0, 0, std::vector<uint8_t>(10)));
}

// Random streams, some behind a valid header: the reader ends each with a result and never
// reads outside its buffers (checked by the sanitizers).
TEST(FrameChannelRandomTest, RandomStreamsEndCleanly) {
  // A fixed seed makes a failing round repeat on every run.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    FrameChannel reader(fds[0]);
    std::vector<uint8_t> bytes;
    // Even rounds begin with a well-formed header of kind 1 to 5 and length under 600, so some
    // payload reads succeed or stop short. Odd rounds are random bytes from the first byte.
    if (round % 2 == 0) {
      bytes = HeaderBytes(FrameKind(1 + random() % 5), random(), 0, random() % 600);
    }
    const size_t extra = random() % 1200;
    for (size_t i = 0; i < extra; ++i) bytes.push_back(static_cast<uint8_t>(random()));
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fds[1]);
    Frame frame;
    int frames = 0;
    ReceiveResult result;
    while ((result = reader.Receive(&frame)) == ReceiveResult::kOk) {
      EXPECT_LE(frame.payload.size(), bytes.size());
      // At most 20 + 1199 bytes are written and each frame takes at least 20, so no real stream
      // yields 100 frames; the cap stops a reader that never ends.
      ASSERT_LT(++frames, 100);
    }
    // Each stream has to end with kClosed, kBroken or kMalformed.
    EXPECT_NE(result, ReceiveResult::kOk);
  }
}

}  // namespace
