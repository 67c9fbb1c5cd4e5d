/*
 * Checks the wire codec. Every kind written by WireWriter must read back unchanged through
 * WireReader, and texts must count their NUL terminator. Malformed payloads must leave the reader
 * failed without reading past the end. Random payloads decoded the way kMixed decodes its
 * arguments must never overread. A failed reader keeps returning zero or empty values and fails
 * Finish, so a decoder can run all its reads and check once at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "TestInterface.h"
#include "rpc/RpcException.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"

namespace {

using platform::WireReader;
using platform::WireWriter;

TEST(WireCodecTest, EveryKindRoundTripsLittleEndian) {
  WireWriter out;
  out.WriteU8(0xAB);
  out.WriteI16(-2);
  out.WriteI32(-10);
  out.WriteU32(0x01020304);
  out.WriteI64(-3);
  out.WriteFloat(0.37f);
  out.WriteDouble(-1.5);
  out.WriteBool(true);
  out.WriteByteBuffer(std::vector<uint8_t>{1, 2, 3});
  out.WriteWideBuffer(u"ab");
  out.WriteString("abc");
  out.WriteWideString(u"\u87A2Z");
  out.WriteCount(2);
  out.WritePresence(false);
  out.WritePresence(true);
  rpctest::Job job{0, 1, 50, 100, 40, 3, 0x10, 0x12, 1, 0};
  out.WriteRecord(job);

  const std::vector<uint8_t>& bytes = out.Bytes();
  // u32 0x01020304 after u8 and i16: least significant byte first.
  EXPECT_EQ(bytes[7], 0x04);
  // One byte of u8, two of i16 and four of i32 place the u32 at bytes 7 to 10, so byte 10 holds
  // its most significant 0x01.
  EXPECT_EQ(bytes[10], 0x01);

  WireReader in(bytes);
  EXPECT_EQ(in.ReadU8(), 0xAB);
  EXPECT_EQ(in.ReadI16(), -2);
  EXPECT_EQ(in.ReadI32(), -10);
  EXPECT_EQ(in.ReadU32(), 0x01020304u);
  EXPECT_EQ(in.ReadI64(), -3);
  EXPECT_EQ(in.ReadFloat(), 0.37f);
  EXPECT_EQ(in.ReadDouble(), -1.5);
  EXPECT_TRUE(in.ReadBool());
  EXPECT_EQ(in.ReadByteBuffer(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(in.ReadWideBuffer(), u"ab");
  EXPECT_EQ(in.ReadString(), "abc");
  EXPECT_EQ(in.ReadWideString(), u"\u87A2Z");
  EXPECT_EQ(in.ReadCount(0), 2u);
  EXPECT_FALSE(in.ReadPresence());
  EXPECT_TRUE(in.ReadPresence());
  rpctest::Job back{};
  // ReadRecord fills all 28 bytes, and memcmp compares them including the padding byte.
  EXPECT_TRUE(in.ReadRecord(&back));
  EXPECT_EQ(std::memcmp(&back, &job, sizeof job), 0);
  EXPECT_TRUE(in.Finish());
}

TEST(WireCodecTest, TextsCarryTheirTerminatorInTheCount) {
  WireWriter out;
  out.WriteWideString(u"ZD5017");
  out.WriteString("");
  WireReader in(out.Bytes());
  // Reading the header as a plain u32 exposes the count, and a fresh reader then starts over from
  // byte 0.
  EXPECT_EQ(in.ReadU32(), 7u);  // six characters and the NUL
  in = WireReader(out.Bytes());
  // Read as raw buffers, the wide text keeps its NUL, and the empty narrow string is a single
  // byte, its terminator.
  EXPECT_EQ(in.ReadWideBuffer(), std::u16string(u"ZD5017\0", 7));
  EXPECT_EQ(in.ReadByteBuffer(), std::vector<uint8_t>{0});
  EXPECT_TRUE(in.Finish());
}

// One malformed payload together with the read that must fail on it.
struct MalformedCase {
  const char* name;
  std::vector<uint8_t> bytes;
  // Decodes something; the reader must fail.
  void (*decode)(WireReader&);
};

// This lets gtest print the case name in failure messages instead of the parameter's bytes.
void PrintTo(const MalformedCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class WireReaderMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(WireReaderMalformedTest, FailsWithoutReadingPastTheEnd) {
  // A copy on the heap sized exactly, so that the sanitizer sees any overread.
  std::vector<uint8_t> exact(GetParam().bytes);
  // The reader is built from pointer and size so it sees only the exactly sized copy.
  WireReader in(exact.data(), exact.size());
  GetParam().decode(in);
  EXPECT_FALSE(in.Ok());
  EXPECT_FALSE(in.Finish());
  // A failed reader reports nothing remaining, so no later read can reach into the buffer.
  EXPECT_EQ(in.Remaining(), 0u);
  // Later reads keep failing quietly.
  EXPECT_EQ(in.ReadU32(), 0u);
  EXPECT_TRUE(in.ReadByteBuffer().empty());
  EXPECT_THROW(in.FinishOrThrow(), platform::RpcException);
}

// huge_byte_count asks for 0xFFFFFFFF bytes with one present, and odd_wide_bytes declares 2 units
// but carries only 3 of their 4 bytes. array_count_beyond_payload counts 0x10000 elements with 4
// bytes left, and string_of_zero_units fails because a string must hold at least its NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, WireReaderMalformedTest,
    ::testing::Values(
        MalformedCase{"truncated_u32", {1, 2, 3}, [](WireReader& in) { in.ReadU32(); }},
        MalformedCase{"empty_u8", {}, [](WireReader& in) { in.ReadU8(); }},
        MalformedCase{"byte_count_beyond_payload", {5, 0, 0, 0, 1, 2},
                      [](WireReader& in) { in.ReadByteBuffer(); }},
        // Counts that would ask for gigabytes must fail before anything is allocated.
        MalformedCase{"huge_byte_count", {0xFF, 0xFF, 0xFF, 0xFF, 1},
                      [](WireReader& in) { in.ReadByteBuffer(); }},
        MalformedCase{"huge_wide_count", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0},
                      [](WireReader& in) { in.ReadWideBuffer(); }},
        MalformedCase{"odd_wide_bytes", {2, 0, 0, 0, 'a', 0, 'b'},
                      [](WireReader& in) { in.ReadWideBuffer(); }},
        MalformedCase{"array_count_beyond_payload", {0x00, 0x00, 0x01, 0x00, 0, 0, 0, 0},
                      [](WireReader& in) { in.ReadCount(4); }},
        MalformedCase{"string_without_terminator", {3, 0, 0, 0, 'a', 'b', 'c'},
                      [](WireReader& in) { in.ReadString(); }},
        MalformedCase{"string_of_zero_units", {0, 0, 0, 0},
                      [](WireReader& in) { in.ReadString(); }},
        MalformedCase{"wide_string_without_terminator", {1, 0, 0, 0, 'a', 0},
                      [](WireReader& in) { in.ReadWideString(); }},
        MalformedCase{"presence_byte_2", {2}, [](WireReader& in) { in.ReadPresence(); }},
        MalformedCase{"fixed_record_short", std::vector<uint8_t>(27, 0),
                      [](WireReader& in) {
                        // The job is left uninitialized, since only the failure of the read is
                        // checked.
                        rpctest::Job job;
                        in.ReadRecord(&job);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WireCodecTest, TrailingBytesAreNotAFinish) {
  // This is an i32 of 1 plus one extra byte: the read succeeds, but Finish also demands that every
  // byte was consumed.
  const std::vector<uint8_t> bytes = {1, 0, 0, 0, 9};
  WireReader in(bytes);
  EXPECT_EQ(in.ReadI32(), 1);
  EXPECT_TRUE(in.Ok());
  EXPECT_FALSE(in.Finish());
}

TEST(WireCodecTest, StringEndsAtItsFirstNul) {
  // The count 4 covers 'a', NUL, 'b', NUL. The text stops at the first NUL, yet all counted units
  // are consumed, so Finish passes.
  const std::vector<uint8_t> bytes = {4, 0, 0, 0, 'a', 0, 'b', 0};
  WireReader in(bytes);
  EXPECT_EQ(in.ReadString(), "a");
  EXPECT_TRUE(in.Finish());
}

// Random payloads through a decoder shaped like a real procedure's arguments: the reader
// must neither crash nor read outside the payload (checked by the sanitizers).
TEST(WireCodecTest, RandomPayloadsNeverOverread) {
  // A fixed seed makes every run decode the same payloads.
  std::mt19937 random(20261214);
  int decoded = 0;
  for (int round = 0; round < 20000; ++round) {
    std::vector<uint8_t> bytes(random() % 64);
    // Most bytes are 0 to 7, so counts, presence bytes and lengths are often small and valid and
    // decoding reaches the later reads. About one byte in four is arbitrary.
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random() % 4 == 0 ? random() : random() % 8);
    WireReader in(bytes.data(), bytes.size());
    in.ReadWideString();
    in.ReadString();
    rpctest::Job job;
    if (in.ReadPresence()) in.ReadRecord(&job);
    const size_t count = in.ReadCount(4);
    for (size_t i = 0; i < count; ++i) in.ReadByteBuffer();
    // Remaining must stay within the payload size, even after a failed read.
    EXPECT_LE(in.Remaining(), bytes.size());
    if (in.Finish()) ++decoded;
  }
  // At least one random payload must be rejected, showing the decoder fails on some input.
  EXPECT_LT(decoded, 20000);
}

}  // namespace
