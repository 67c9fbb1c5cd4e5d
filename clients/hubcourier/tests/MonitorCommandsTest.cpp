// The maker's monitor commands over a scripted transport: message bytes, delays, read
// sizes, chunking, answer checks and results.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <deque>

#include "CalendarTime.h"
#include "hubcourier/MonitorCommands.h"

namespace hubcourier {
namespace {

using Bytes = std::vector<std::uint8_t>;
using H = Hubcourier;

// One call seen by the transport; readSize tells a query from a write.
struct Transfer {
  Bytes message;
  int delayMs;
  int readSize;  // 0 for a write
};

// Records every transfer; writes give the scripted codes in turn (then 0), queries the
// scripted answers in turn (result, reply).
class ScriptedTransport final : public CommandTransport {
 public:
  // Records the write and returns the next scripted code, or 0 once the script has run out.
  int Write(int delayMs, const Bytes& kMessage) override {
    transfers.push_back({kMessage, delayMs, 0});
    if (writeResults.empty()) return 0;
    const int kResult = writeResults.front();
    writeResults.pop_front();
    return kResult;
  }
  // With no scripted answer left the query fails with -6; reply is replaced only when the scripted
  // result is 0, so failures leave it as the caller passed it.
  int Query(int delayMs, const Bytes& kMessage, int readSize, Bytes& reply) override {
    transfers.push_back({kMessage, delayMs, readSize});
    if (answers.empty()) return -6;
    const auto kAnswer = answers.front();
    answers.pop_front();
    if (kAnswer.first == 0) reply = kAnswer.second;
    return kAnswer.first;
  }
  // An answer [0x80 + bytes that follow] 91 00 sub data.
  void Answer(std::uint8_t sub, const Bytes& kData) {
    // The first byte counts the bytes after it: for 16 data bytes it is 0x80 + 3 + 16 = 0x93 and
    // the reply is 20 bytes long.
    Bytes reply{static_cast<std::uint8_t>(0x80 + 3 + kData.size()), 0x91, 0x00, sub};
    reply.insert(reply.end(), kData.begin(), kData.end());
    answers.push_back({0, reply});
  }

  std::vector<Transfer> transfers;
  std::deque<int> writeResults;
  // Each answer is a transport result plus the reply bytes used when that result is 0.
  std::deque<std::pair<int, Bytes>> answers;
};

class MonitorCommandsTest : public ::testing::Test {
 protected:
  ScriptedTransport mTransport;
  // Declared after mTransport, so the transport already exists when the commands are built on it.
  MonitorCommands mCommands{mTransport};
};

TEST_F(MonitorCommandsTest, GammaWriteOfTheSmallTableGoesInFourChunks) {
  int calls = 0;
  // The table for ScalerType0 and Gamma1 is 101 bytes, sent as chunks of 30, 30, 30 and 11.
  ASSERT_EQ(mCommands.SetUserCalibrationGamma(H::ScalerType0, H::GammaSetColorType(2), H::Gamma1,
                                              [&](double x) {
                                                ++calls;
                                                return x;
                                              }),
            0);
  // The curve callable is asked 65 times for this table.
  EXPECT_EQ(calls, 65);
  ASSERT_EQ(mTransport.transfers.size(), 4u);
  const int kSizes[] = {30, 30, 30, 11};
  for (int i = 0; i < 4; ++i) {
    const Transfer& kChunk = mTransport.transfers[i];
    const int kOffset = 30 * i;
    // The length byte is 0x87 + chunk size, counting the seven head bytes after it plus the data,
    // e.g. 0xA5 for 30; the seventh byte is the chunk's byte offset, 0, 30, 60 or 90.
    const Bytes kHead{static_cast<std::uint8_t>(0x87 + kSizes[i]), 0x90, 0x03, 0x01, 0x02,
                      static_cast<std::uint8_t>(kSizes[i]), static_cast<std::uint8_t>(kOffset), 0x00};
    ASSERT_EQ(kChunk.message.size(), kHead.size() + kSizes[i]);
    EXPECT_EQ(Bytes(kChunk.message.begin(), kChunk.message.begin() + 8), kHead);
    // Every chunk waits 100 ms except the last, which waits 150.
    EXPECT_EQ(kChunk.delayMs, i < 3 ? 100 : 150);
    EXPECT_EQ(kChunk.readSize, 0);
  }
  // The last chunk ends with the breakpoints of the identity curve.
  EXPECT_EQ(mTransport.transfers[3].message.back(), 0x0F);
}

TEST_F(MonitorCommandsTest, GammaWriteStopsAtTheFirstFailedChunk) {
  // The second write fails with -10; that code is returned and the two chunks after it are never
  // sent.
  mTransport.writeResults = {0, -10, 0, 0};
  EXPECT_EQ(mCommands.SetUserCalibrationGamma(H::ScalerType0, H::GammaSetColorType(0), H::Gamma241,
                                              [](double x) { return x; }),
            -10);
  EXPECT_EQ(mTransport.transfers.size(), 2u);
}

TEST_F(MonitorCommandsTest, GammaWriteOfAPairWithoutCodingSendsNothing) {
  // Scaler type 2, gamma type 7 and an empty callable are each refused with -1 before anything is
  // sent.
  EXPECT_EQ(mCommands.SetUserCalibrationGamma(H::ScalerType(2), H::GammaSetColorType(0), H::Gamma1,
                                              [](double x) { return x; }),
            -1);
  EXPECT_EQ(mCommands.SetUserCalibrationGamma(H::ScalerType0, H::GammaSetColorType(0), H::GammaType(7),
                                              [](double x) { return x; }),
            -1);
  EXPECT_EQ(mCommands.SetUserCalibrationGamma(H::ScalerType0, H::GammaSetColorType(0), H::Gamma1,
                                              std::function<double(double)>()),
            -1);
  EXPECT_TRUE(mTransport.transfers.empty());
}

TEST_F(MonitorCommandsTest, GammaReadOfTheLargeTableTakes137QueriesAndDecodes) {
  // The table of a constant full curve: 3F FF words.
  for (int offset = 0; offset < 2182; offset += 16) {
    // 2182 bytes in answers of 16: 136 full ones and a last of 6, so 137 queries in all.
    const int n = std::min(16, 2182 - offset);
    Bytes data;
    for (int i = 0; i < n; ++i) data.push_back((offset + i) % 2 == 0 ? 0x3F : 0xFF);
    mTransport.Answer(0x03, data);
  }
  // Prefilled with 2.0 to show the table replaces it rather than adding to it.
  std::vector<double> levels{2.0};
  ASSERT_EQ(mCommands.GetUserCalibrationGamma(H::ScalerType1, H::GammaGetColorType(3), H::Gamma241, levels), 0);
  ASSERT_EQ(mTransport.transfers.size(), 137u);
  const Transfer& kLast = mTransport.transfers.back();
  // The last query asks for 6 bytes at offset 2176 = 0x0880, written low byte first as 80 08, with
  // readSize 12; the second query's 10 10 00 is 16 bytes at offset 16.
  EXPECT_EQ(kLast.message, (Bytes{0x87, 0x91, 0x03, 0xF1, 0x03, 0x06, 0x80, 0x08}));
  EXPECT_EQ(kLast.readSize, 12);
  EXPECT_EQ(kLast.delayMs, 100);
  EXPECT_EQ(mTransport.transfers[1].message, (Bytes{0x87, 0x91, 0x03, 0xF1, 0x03, 0x10, 0x10, 0x00}));
  // 2182 bytes make 1091 words, each 3F FF with the high byte first, and each such full word reads
  // as 1.0.
  EXPECT_EQ(levels, std::vector<double>(1091, 1.0));
}

struct GammaReadFailure {
  const char* name;
  std::pair<int, Bytes> second;  // the answer to the second query
};

class GammaReadFailureTest : public ::testing::TestWithParam<GammaReadFailure> {};

// The first query succeeds and the second fails in one of the listed ways; each way yields -6, not
// the transport's own code, the table is emptied and the third answer is never asked for.
TEST_P(GammaReadFailureTest, StopsWithMinusSixAndAnEmptyTable) {
  ScriptedTransport transport;
  MonitorCommands commands(transport);
  transport.Answer(0x03, Bytes(16, 0));
  transport.answers.push_back(GetParam().second);
  transport.Answer(0x03, Bytes(16, 0));
  std::vector<double> levels{0.5};
  EXPECT_EQ(commands.GetUserCalibrationGamma(H::ScalerType0, H::GammaGetColorType(0), H::Gamma1, levels), -6);
  EXPECT_TRUE(levels.empty());
  EXPECT_EQ(transport.transfers.size(), 2u);
}

// length is the first byte and status the third; data zero bytes follow the four-byte head. A good
// 16-byte answer would start 0x93 with status 0.
Bytes GammaAnswer(std::uint8_t length, std::uint8_t status, std::size_t data) {
  Bytes answer{length, 0x91, status, 0x03};
  answer.resize(4 + data, 0);
  return answer;
}

// WrongLength says 0x92 for 16 bytes, RefusedStatus has status 01, ShortReply claims 16 bytes but
// holds 15; Busy (-2) also comes back as -6.
INSTANTIATE_TEST_SUITE_P(Answers, GammaReadFailureTest,
                         ::testing::Values(GammaReadFailure{"Busy", {-2, {}}},
                                           GammaReadFailure{"CommandFailed", {-6, {}}},
                                           GammaReadFailure{"WrongLength", {0, GammaAnswer(0x92, 0x00, 16)}},
                                           GammaReadFailure{"RefusedStatus", {0, GammaAnswer(0x93, 0x01, 16)}},
                                           GammaReadFailure{"ShortReply", {0, GammaAnswer(0x93, 0x00, 15)}}),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

TEST_F(MonitorCommandsTest, GammaReadOfAPairWithoutCodingSendsNothing) {
  std::vector<double> levels{0.5};
  // An uncoded pair on read is refused with -7, where the write uses -1, and levels is emptied.
  EXPECT_EQ(mCommands.GetUserCalibrationGamma(H::ScalerType0, H::GammaGetColorType(0), H::GammaType(9), levels), -7);
  EXPECT_TRUE(levels.empty());
  EXPECT_TRUE(mTransport.transfers.empty());
}

TEST_F(MonitorCommandsTest, EdidReadTakesEightQueriesWithTheOffsetHighByteFirst) {
  for (int offset = 0; offset < 128; offset += 16) {
    // Each answer's data is three bytes that repeat the request's size and offset, then the 16
    // EDID bytes at that offset, here counting 0 to 127.
    Bytes data{0x10, 0x00, static_cast<std::uint8_t>(offset)};
    for (int i = 0; i < 16; ++i) data.push_back(static_cast<std::uint8_t>(offset + i));
    mTransport.Answer(0x45, data);
  }
  std::vector<unsigned char> edid{1};
  ASSERT_EQ(mCommands.GetCurrentSourceEDID(edid), 0);
  ASSERT_EQ(mTransport.transfers.size(), 8u);
  // The eighth query asks for 0x10 bytes at offset 0x0070 with the high byte first, unlike the
  // gamma offsets, and reads 25 bytes.
  EXPECT_EQ(mTransport.transfers[7].message, (Bytes{0x85, 0x91, 0x45, 0x10, 0x00, 0x70}));
  EXPECT_EQ(mTransport.transfers[7].readSize, 25);
  ASSERT_EQ(edid.size(), 128u);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(edid[i], i);
}

TEST_F(MonitorCommandsTest, EdidReadFailureClearsTheOutput) {
  mTransport.Answer(0x45, Bytes(19, 0));
  // The second answer carries sub-command 0x44 instead of 0x45, so the read stops with -6 after
  // two queries and edid is cleared.
  mTransport.answers.push_back({0, Bytes{0x95, 0x91, 0x00, 0x44}});
  std::vector<unsigned char> edid{1, 2};
  EXPECT_EQ(mCommands.GetCurrentSourceEDID(edid), -6);
  EXPECT_TRUE(edid.empty());
  EXPECT_EQ(mTransport.transfers.size(), 2u);
}

struct UniformityCase {
  double a, b, c;
  Bytes entry;
};

class UniformityEntryTest : public ::testing::TestWithParam<UniformityCase> {};

// The expected bytes fit n = (1 - x) × 4095 made whole, as 13-bit two's complement: sign bits for
// a, b and c in bits 6, 5 and 4 of byte 0; a's 12 bits in byte 0's low nibble and byte 1; b's top
// nibble in byte 2's upper half and its low byte in byte 3; c's top nibble in byte 2's lower half
// and its low byte in byte 4.
TEST_P(UniformityEntryTest, PacksThreeThirteenBitNumbers) {
  const UniformityCase kCase = GetParam();
  std::uint8_t entry[5] = {};
  ASSERT_TRUE(MonitorCommands::UniformityEntry(kCase.a, kCase.b, kCase.c, entry));
  EXPECT_EQ(Bytes(entry, entry + 5), kCase.entry);
}

// 0.5 gives 2047.5, which becomes 2048 = 0x800 in each field; 1.25 gives -1023.75, which becomes
// -1024, stored as 0x1C00; 1 + 4096/4095 gives exactly -4096, which sets only the sign bit.
INSTANTIATE_TEST_SUITE_P(Points, UniformityEntryTest,
                         ::testing::Values(UniformityCase{0.5, 0.5, 0.5, {0x08, 0x00, 0x88, 0x00, 0x00}},
                                           UniformityCase{1.0, 1.0, 1.0, {0x00, 0x00, 0x00, 0x00, 0x00}},
                                           UniformityCase{0.0, 0.0, 0.0, {0x0F, 0xFF, 0xFF, 0xFF, 0xFF}},
                                           UniformityCase{1.25, 0.0, 1.0, {0x4C, 0x00, 0xF0, 0xFF, 0x00}},
                                           // -4096, the smallest 13-bit number, on each channel.
                                           UniformityCase{1.0 + 4096 / 4095.0, 1.0, 1.0,
                                                          {0x40, 0x00, 0x00, 0x00, 0x00}},
                                           UniformityCase{1.0, 1.0 + 4096 / 4095.0, 1.0,
                                                          {0x20, 0x00, 0x00, 0x00, 0x00}},
                                           UniformityCase{1.0, 1.0, 1.0 + 4096 / 4095.0,
                                                          {0x10, 0x00, 0x00, 0x00, 0x00}}));

TEST(UniformityEntryRangeTest, RefusesNumbersBeyondThirteenBits) {
  std::uint8_t entry[5] = {};
  // -0.001 gives 4099.1 and 1 + 4097/4095 gives -4097, each just outside 13 bits; 3.0 and NaN are
  // refused as well, whether in the first or the third number.
  for (double x : {-0.001, 1.0 + 4097 / 4095.0, 3.0, std::nan("")}) {
    EXPECT_FALSE(MonitorCommands::UniformityEntry(x, 0.5, 0.5, entry)) << x;
    EXPECT_FALSE(MonitorCommands::UniformityEntry(0.5, 0.5, x, entry)) << x;
  }
}

// 21 points go as 20 entries (100 bytes, 0x64) and then 1 entry (5 bytes); the length byte is 0x80
// + 5 + data, so 0xE9 and 0x8A, mode 3 is the fourth byte and the sixth byte numbers the chunk
// from 0.
TEST_F(MonitorCommandsTest, UniformityOf21PointsGoesInTwoNumberedChunks) {
  const std::vector<double> kValues(21, 0.5);
  ASSERT_EQ(mCommands.SetupUserCalibrationUniformityData(H::UserColorMode(3), kValues, kValues, kValues), 0);
  ASSERT_EQ(mTransport.transfers.size(), 2u);
  const Bytes kEntry{0x08, 0x00, 0x88, 0x00, 0x00};
  Bytes first{0xE9, 0x90, 0x72, 0x03, 0x64, 0x00};
  for (int i = 0; i < 20; ++i) first.insert(first.end(), kEntry.begin(), kEntry.end());
  Bytes second{0x8A, 0x90, 0x72, 0x03, 0x05, 0x01};
  second.insert(second.end(), kEntry.begin(), kEntry.end());
  EXPECT_EQ(mTransport.transfers[0].message, first);
  EXPECT_EQ(mTransport.transfers[1].message, second);
  EXPECT_EQ(mTransport.transfers[0].delayMs, 100);
  EXPECT_EQ(mTransport.transfers[1].delayMs, 100);
}

TEST_F(MonitorCommandsTest, UniformityChunkNumbersRunUpTo255AndNoFurther) {
  // 5120 points fill chunks 0 to 255 exactly; one point more would need chunk number 256, which a
  // byte cannot hold, so the whole call is refused with -1 before anything is sent.
  const std::vector<double> kMost(20 * 256, 1.0);
  ASSERT_EQ(mCommands.SetupUserCalibrationUniformityData(H::UserColorMode(0), kMost, kMost, kMost), 0);
  ASSERT_EQ(mTransport.transfers.size(), 256u);
  EXPECT_EQ(mTransport.transfers.back().message[5], 255);

  mTransport.transfers.clear();
  const std::vector<double> kTooMany(20 * 256 + 1, 1.0);
  EXPECT_EQ(mCommands.SetupUserCalibrationUniformityData(H::UserColorMode(0), kTooMany, kTooMany, kTooMany), -1);
  EXPECT_TRUE(mTransport.transfers.empty());
}

struct RefusedUniformity {
  const char* name;
  std::vector<double> a, b, c;
};

class RefusedUniformityTest : public ::testing::TestWithParam<RefusedUniformity> {};

TEST_P(RefusedUniformityTest, SendsNothing) {
  ScriptedTransport transport;
  MonitorCommands commands(transport);
  const RefusedUniformity& kCase = GetParam();
  // All three vectors are checked, for length and range, before the first chunk goes out.
  EXPECT_EQ(commands.SetupUserCalibrationUniformityData(H::UserColorMode(1), kCase.a, kCase.b, kCase.c), -1);
  EXPECT_TRUE(transport.transfers.empty());
}

INSTANTIATE_TEST_SUITE_P(Vectors, RefusedUniformityTest,
                         ::testing::Values(RefusedUniformity{"Empty", {}, {}, {}},
                                           RefusedUniformity{"Unequal", {0.5, 0.5}, {0.5}, {0.5, 0.5}},
                                           // The bad value sits in the second chunk: nothing at all goes out.
                                           RefusedUniformity{"OutOfRange", std::vector<double>(30, 0.5),
                                                             std::vector<double>(30, 0.5),
                                                             [] {
                                                               std::vector<double> c(30, 0.5);
                                                               c[25] = 2.5;
                                                               return c;
                                                             }()}),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

TEST_F(MonitorCommandsTest, UniformityStopsAtTheFirstFailedChunk) {
  // The first chunk fails with -6; that code is returned and the second chunk of the 40 points is
  // not sent.
  mTransport.writeResults = {-6, 0};
  const std::vector<double> kValues(40, 0.5);
  EXPECT_EQ(mCommands.SetupUserCalibrationUniformityData(H::UserColorMode(1), kValues, kValues, kValues), -6);
  EXPECT_EQ(mTransport.transfers.size(), 1u);
}

// Seconds are never sent: 59 shows whether a read-back clears them.
tm Time(int year, int month, int day, int hour, int minute) {
  return hubcouriertest::CalendarTime(year, month, day, hour, minute, 59);
}

struct WriteCase {
  const char* name;
  // run makes one command call and returns its result; message is the whole expected byte string.
  std::function<int(MonitorCommands&)> run;
  Bytes message;  // empty: refused, nothing sent
  int delayMs;
};

class CommandWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(CommandWriteTest, SendsItsMessageOrNothing) {
  ScriptedTransport transport;
  MonitorCommands commands(transport);
  const WriteCase& kCase = GetParam();
  // Every case scripts its write to fail with -10, so a refused case that returns -1 with no
  // transfer never reached the transport.
  transport.writeResults = {-10};
  if (kCase.message.empty()) {
    EXPECT_EQ(kCase.run(commands), -1);
    EXPECT_TRUE(transport.transfers.empty());
    return;
  }
  // The write's own result comes back.
  EXPECT_EQ(kCase.run(commands), -10);
  ASSERT_EQ(transport.transfers.size(), 1u);
  EXPECT_EQ(transport.transfers[0].message, kCase.message);
  EXPECT_EQ(transport.transfers[0].delayMs, kCase.delayMs);
}

// Appends the coded matrix bytes, 18 or 16 here, to the message head.
Bytes MatrixWrite(Bytes head, const Bytes& kWords) {
  head.insert(head.end(), kWords.begin(), kWords.end());
  return head;
}

const H::Matrix kIdentity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Scaled, the 2.0 on the diagonal codes as 00 40, 1.0 above the identity, and the other eight
// entries as zero.
const H::Matrix kScaledSample = {{2.0, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// ColorMode 0x105 sends only its low byte 05; RGB values go low byte first (0x1234 as 34 12) and
// must lie in 0 to 0xFFFF; a time goes as mode, day, month, year minus 2000, hour, minute, so
// 2024-3-5 14:07 is 02 05 03 18 0E 07, and years outside 2000 to 2255 are refused. CalibrationData
// waits 350 ms, every other write 100.
INSTANTIATE_TEST_SUITE_P(
    Writes, CommandWriteTest,
    ::testing::Values(
        WriteCase{"ColorMode", [](MonitorCommands& c) { return c.SetCurrentUserColorMode(H::UserColorMode(0x105)); },
                  {0x83, 0x90, 0x01, 0x05}, 100},
        WriteCase{"CalibrationData",
                  [](MonitorCommands& c) { return c.SetupUserCalibrationData(H::SetupCalibrationData(2)); },
                  {0x83, 0x90, 0x02, 0x02}, 350},
        WriteCase{"UserMatrix",
                  [](MonitorCommands& c) {
                    // The user matrix message carries 0x12 = 18 coded bytes; the identity codes to
                    // all zeros and 0x96 counts the 22 bytes after it.
                    return c.SetUserCalibrationMatrix(H::UserColorMode(4), H::ScalerType0, kIdentity);
                  },
                  MatrixWrite({0x96, 0x90, 0x04, 0x04, 0x12}, Bytes(18, 0)), 100},
        WriteCase{"UserMatrixNotThreeByThree",
                  [](MonitorCommands& c) {
                    // A matrix with a short middle row is refused with -1 and nothing is sent.
                    return c.SetUserCalibrationMatrix(H::UserColorMode(4), H::ScalerType0,
                                                      {{1, 0, 0}, {0, 1}, {0, 0, 1}});
                  },
                  {}, 0},
        WriteCase{"RgbPattern",
                  [](MonitorCommands& c) { return c.SetupRgbPattern(H::RgbPatternMode(1), 0x1234, 0, 0xFFFF); },
                  {0x89, 0x90, 0x10, 0x01, 0x34, 0x12, 0x00, 0x00, 0xFF, 0xFF}, 100},
        WriteCase{"RgbPatternNegative",
                  [](MonitorCommands& c) { return c.SetupRgbPattern(H::RgbPatternMode(1), -1, 0, 0); }, {}, 0},
        WriteCase{"RgbPatternTooLarge",
                  [](MonitorCommands& c) { return c.SetupRgbPattern(H::RgbPatternMode(1), 0, 0, 0x10000); }, {}, 0},
        WriteCase{"CalibrationTime",
                  [](MonitorCommands& c) { return c.SetCalibrationTime(H::UserColorMode(2), Time(2024, 3, 5, 14, 7)); },
                  {0x88, 0x90, 0x40, 0x02, 0x05, 0x03, 0x18, 0x0E, 0x07}, 100},
        WriteCase{"CalibrationTimeFirstYear",
                  [](MonitorCommands& c) { return c.SetCalibrationTime(H::UserColorMode(2), Time(2000, 1, 1, 0, 0)); },
                  {0x88, 0x90, 0x40, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00}, 100},
        WriteCase{"CalibrationTimeLastYear",
                  [](MonitorCommands& c) {
                    // 2255 is the last year whose offset, 255, fits the byte; 23:59 goes as 17 3B.
                    return c.SetCalibrationTime(H::UserColorMode(2), Time(2255, 12, 31, 23, 59));
                  },
                  {0x88, 0x90, 0x40, 0x02, 0x1F, 0x0C, 0xFF, 0x17, 0x3B}, 100},
        WriteCase{"CalibrationTimeBefore2000",
                  [](MonitorCommands& c) {
                    return c.SetCalibrationTime(H::UserColorMode(2), Time(1999, 12, 31, 23, 59));
                  },
                  {}, 0},
        WriteCase{"CalibrationTimeAfter2255",
                  [](MonitorCommands& c) { return c.SetCalibrationTime(H::UserColorMode(2), Time(2256, 1, 1, 0, 0)); },
                  {}, 0},
        WriteCase{"CalibrationTimeNegativeMinute",
                  [](MonitorCommands& c) { return c.SetCalibrationTime(H::UserColorMode(2), Time(2024, 1, 1, 0, -1)); },
                  {}, 0},
        // Fields far out of range are refused before the offsets are added.
        WriteCase{"CalibrationTimeLowestYear",
                  [](MonitorCommands& c) {
                    tm time = Time(2024, 3, 5, 14, 7);
                    time.tm_year = INT_MIN;
                    return c.SetCalibrationTime(H::UserColorMode(2), time);
                  },
                  {}, 0},
        WriteCase{"CalibrationTimeHighestMonth",
                  [](MonitorCommands& c) {
                    tm time = Time(2024, 3, 5, 14, 7);
                    time.tm_mon = INT_MAX;
                    return c.SetCalibrationTime(H::UserColorMode(2), time);
                  },
                  {}, 0},
        WriteCase{"ClearUniformity",
                  [](MonitorCommands& c) { return c.ClearUserCalibrationUniformityData(H::UserColorMode(6)); },
                  {0x83, 0x90, 0x70, 0x06}, 100},
        WriteCase{"SaveUniformity", [](MonitorCommands& c) { return c.SaveUserCalibrationUniformityData(); },
                  {0x82, 0x90, 0x73}, 100},
        WriteCase{"UniformityState",
                  [](MonitorCommands& c) {
                    // Mode 1 and uniformity state 1 become the fourth and fifth bytes.
                    return c.SetUserCalibrationUniformity(H::UserColorMode(1), H::UserCalibrationUniformity(1));
                  },
                  {0x84, 0x90, 0x74, 0x01, 0x01}, 100},
        WriteCase{"PresetMatrix",
                  [](MonitorCommands& c) { return c.SetPresetColorAdditionalMatrix(H::ScalerType0, kScaledSample); },
                  MatrixWrite({0x95, 0x90, 0x20, 0x12, 0x00, 0x40}, Bytes(16, 0)), 100},
        WriteCase{"PresetMatrixTwoRows",
                  [](MonitorCommands& c) {
                    // The preset matrix, like the user matrix, is refused unless it has three rows
                    // of three.
                    return c.SetPresetColorAdditionalMatrix(H::ScalerType0, {{1, 0, 0}, {0, 1, 0}});
                  },
                  {}, 0},
        WriteCase{"PresetStatusOn",
                  [](MonitorCommands& c) { return c.SetPresetColorAdditionalMatrixStatus(true); },
                  {0x83, 0x90, 0x21, 0x02}, 100},
        WriteCase{"PresetStatusOff",
                  [](MonitorCommands& c) { return c.SetPresetColorAdditionalMatrixStatus(false); },
                  {0x83, 0x90, 0x21, 0x01}, 100}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

// A query's expected message and read size, the answer the monitor gives, and what the
// command makes of it.
struct QueryCase {
  const char* name;
  Bytes message;
  int readSize;
  // The transport result and the reply bytes the scripted monitor gives back.
  std::pair<int, Bytes> answer;
  int result;
  std::function<int(MonitorCommands&, std::string&)> run;  // describes the output
  // The text run should leave behind, which shows whether a failed command touched its output.
  std::string output;
};

class CommandQueryTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(CommandQueryTest, ChecksTheAnswerBeforeUsingIt) {
  ScriptedTransport transport;
  MonitorCommands commands(transport);
  const QueryCase& kCase = GetParam();
  transport.answers.push_back(kCase.answer);
  std::string output;
  // Each case scripts a single answer, and every query is expected to wait 100 ms.
  EXPECT_EQ(kCase.run(commands, output), kCase.result);
  EXPECT_EQ(output, kCase.output);
  ASSERT_EQ(transport.transfers.size(), 1u);
  EXPECT_EQ(transport.transfers[0].message, kCase.message);
  EXPECT_EQ(transport.transfers[0].readSize, kCase.readSize);
  EXPECT_EQ(transport.transfers[0].delayMs, 100);
}

// Pads the head with fill bytes up to total, giving a reply of the stated size.
Bytes Reply(Bytes head, std::size_t total, std::uint8_t fill = 0) {
  head.resize(total, fill);
  return head;
}

// Keeps each wide character's value as one char; every expected text here is ASCII.
std::string Narrow(const std::wstring& kText) { return std::string(kText.begin(), kText.end()); }

// std::to_string prints six decimals and the first five characters are kept: 1.25 becomes "1.250"
// and 9 "9.000"; an empty matrix gives "".
std::string Describe(const H::Matrix& kMatrix) {
  std::string text;
  for (const auto& kRow : kMatrix) {
    for (double value : kRow) text += std::to_string(value).substr(0, 5) + " ";
  }
  return text;
}

const auto kColorMode = [](MonitorCommands& c, std::string& out) {
  // 77 is not a mode any reply here sets, so "77" in the output means the mode was not written.
  H::UserColorMode mode = H::UserColorMode(77);
  const int kResult = c.GetCurrentUserColorMode(mode);
  out = std::to_string(static_cast<int>(mode));
  return kResult;
};
const auto kUserMatrix = [](MonitorCommands& c, std::string& out) {
  // {{9}} reads "9.000 " when the matrix is left untouched; "" means the command emptied it.
  H::Matrix matrix{{9}};
  const int kResult = c.GetUserCalibrationMatrix(H::UserColorMode(2), H::ScalerType0, matrix);
  out = Describe(matrix);
  return kResult;
};
const auto kPresetMatrix = [](MonitorCommands& c, std::string& out) {
  H::Matrix matrix{{9}};
  const int kResult = c.GetPresetColorAdditionalMatrix(H::ScalerType0, matrix);
  out = Describe(matrix);
  return kResult;
};
const auto kTime = [](MonitorCommands& c, std::string& out) {
  // Seconds 59 and weekday 3 show what a good read resets: the expected "14:7:0 0" has both set to
  // 0.
  tm time = Time(2010, 10, 10, 10, 10);
  time.tm_wday = 3;
  const int kResult = c.GetCalibrationTime(H::UserColorMode(2), time);
  // Prints year and month in calendar form by adding back tm's offsets of 1900 and 1.
  out = std::to_string(time.tm_year + 1900) + "-" + std::to_string(time.tm_mon + 1) + "-" +
        std::to_string(time.tm_mday) + " " + std::to_string(time.tm_hour) + ":" + std::to_string(time.tm_min) +
        ":" + std::to_string(time.tm_sec) + " " + std::to_string(time.tm_wday);
  return kResult;
};
const auto kUniformity = [](MonitorCommands& c, std::string& out) {
  // 9 survives a refused answer, as in UniformityWrongOpcode, where opcode 0x90 instead of 0x91
  // gives -7.
  H::UserCalibrationUniformity state = H::UserCalibrationUniformity(9);
  const int kResult = c.GetUserCalibrationUniformity(H::UserColorMode(1), state);
  out = std::to_string(static_cast<int>(state));
  return kResult;
};
const auto kStatus = [](MonitorCommands& c, std::string& out) {
  // Starts true: the answer 01 must turn it false, and the failure cases show which of them still
  // write it.
  bool enabled = true;
  const int kResult = c.GetPresetColorAdditionalMatrixStatus(enabled);
  out = enabled ? "on" : "off";
  return kResult;
};
const auto kPanel = [](MonitorCommands& c, std::string& out) {
  // Starts with 0xEE so a replaced table and a cleared one can be told apart.
  std::vector<unsigned char> bytes{0xEE};
  const int kResult = c.GetPanelDefaultMatrix(bytes);
  for (unsigned char b : bytes) out += std::to_string(b) + " ";
  return kResult;
};
const auto kSerial = [](MonitorCommands& c, std::string& out) {
  // "kept" shows whether a failed read left the text alone.
  std::wstring text = L"kept";
  const int kResult = c.GetMonitorSN(text);
  out = Narrow(text);
  return kResult;
};
const auto kName = [](MonitorCommands& c, std::string& out) {
  // Trailing spaces in a name come back as sent, as the Name case shows.
  std::wstring text = L"kept";
  const int kResult = c.GetMonitorName(text);
  out = Narrow(text);
  return kResult;
};
const auto kPanelName = [](MonitorCommands& c, std::string& out) {
  std::wstring text = L"kept";
  const int kResult = c.GetMonitorPanelName(text);
  out = Narrow(text);
  return kResult;
};
const auto kFirmware = [](MonitorCommands& c, std::string& out) {
  std::wstring text = L"kept";
  const int kResult = c.GetMonitorFwInfo(text);
  out = Narrow(text);
  return kResult;
};

// Puts the text after the head and pads with zero bytes to the reply's full size.
Bytes WithText(Bytes head, const std::string& kText, std::size_t total) {
  head.insert(head.end(), kText.begin(), kText.end());
  head.resize(total, 0);
  return head;
}

INSTANTIATE_TEST_SUITE_P(
    Queries, CommandQueryTest,
    ::testing::Values(
        QueryCase{"ColorMode", {0x82, 0x91, 0x01}, 11,
                  {0, {0x88, 0x91, 0x00, 0x01, 0xA, 0xB, 0xC, 0xD, 0x04}}, 0, kColorMode, "4"},
        QueryCase{"ColorModeWrongLength", {0x82, 0x91, 0x01}, 11,
                  {0, {0x87, 0x91, 0x00, 0x01, 0xA, 0xB, 0xC, 0xD, 0x04}}, -6, kColorMode, "77"},
        QueryCase{"ColorModeBusy", {0x82, 0x91, 0x01}, 11, {-10, {}}, -10, kColorMode, "77"},
        QueryCase{"UserMatrix", {0x84, 0x91, 0x04, 0x02, 0x12}, 24,
                  {0, Reply({0x95, 0x91, 0x00, 0x04, 0x00, 0x40}, 22)}, 0, kUserMatrix,
                  "1.250 0.000 0.000 0.000 1.000 0.000 0.000 0.000 1.000 "},
        QueryCase{"UserMatrixWrongSub", {0x84, 0x91, 0x04, 0x02, 0x12}, 24,
                  {0, Reply({0x95, 0x91, 0x00, 0x05}, 22)}, -7, kUserMatrix, ""},
        QueryCase{"UserMatrixNoDisplay", {0x84, 0x91, 0x04, 0x02, 0x12}, 24, {-2, {}}, -2, kUserMatrix, ""},
        QueryCase{"PresetMatrix", {0x83, 0x91, 0x20, 0x12}, 25,
                  {0, Reply({0x96, 0x91, 0x00, 0x20, 0x12, 0x00, 0x40}, 23)}, 0, kPresetMatrix,
                  "2.000 0.000 0.000 0.000 1.000 0.000 0.000 0.000 1.000 "},
        QueryCase{"PresetMatrixRefused", {0x83, 0x91, 0x20, 0x12}, 25,
                  {0, Reply({0x96, 0x91, 0x01, 0x20}, 23)}, -7, kPresetMatrix, "9.000 "},
        QueryCase{"Time", {0x83, 0x91, 0x40, 0x02}, 12,
                  {0, {0x89, 0x91, 0x00, 0x40, 0x02, 0x05, 0x03, 0x18, 0x0E, 0x07}}, 0, kTime, "2024-3-5 14:7:0 0"},
        QueryCase{"TimeOfAnotherMode", {0x83, 0x91, 0x40, 0x02}, 12,
                  {0, {0x89, 0x91, 0x00, 0x40, 0x03, 0x05, 0x03, 0x18, 0x0E, 0x07}}, -7, kTime,
                  "2010-10-10 10:10:59 3"},
        QueryCase{"Uniformity", {0x83, 0x91, 0x74, 0x01}, 7, {0, {0x84, 0x91, 0x00, 0x74, 0x02}}, 0, kUniformity,
                  "2"},
        QueryCase{"UniformityWrongOpcode", {0x83, 0x91, 0x74, 0x01}, 7, {0, {0x84, 0x90, 0x00, 0x74, 0x02}}, -7,
                  kUniformity, "9"},
        QueryCase{"StatusOn", {0x82, 0x91, 0x21}, 7, {0, {0x84, 0x91, 0x00, 0x21, 0x02}}, 0, kStatus, "on"},
        QueryCase{"StatusOff", {0x82, 0x91, 0x21}, 7, {0, {0x84, 0x91, 0x00, 0x21, 0x01}}, 0, kStatus, "off"},
        QueryCase{"StatusUnknown", {0x82, 0x91, 0x21}, 7, {0, {0x84, 0x91, 0x00, 0x21, 0x03}}, -7, kStatus, "off"},
        QueryCase{"StatusFailedCheck", {0x82, 0x91, 0x21}, 7, {0, {0x84, 0x91, 0x00, 0x22, 0x01}}, -7, kStatus,
                  "on"},
        QueryCase{"Panel", {0x82, 0x91, 0x22}, 16,
                  {0, {0x8D, 0x91, 0x00, 0x22, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, 0, kPanel, "1 2 3 4 5 6 7 8 9 10 "},
        QueryCase{"PanelShort", {0x82, 0x91, 0x22}, 16, {0, {0x8D, 0x91, 0x00, 0x22, 1, 2}}, -7, kPanel, ""},
        QueryCase{"Serial", {0x82, 0x91, 0x41}, 18, {0, WithText({0x8F, 0x91, 0x00, 0x41}, "AB12", 16)}, 0, kSerial,
                  "AB12"},
        QueryCase{"SerialWithControlBytes", {0x82, 0x91, 0x41}, 18,
                  {0, WithText({0x8F, 0x91, 0x00, 0x41}, "A\x01 B\x7F\xC3\xA9Z\t", 16)}, 0, kSerial, "A BZ"},
        QueryCase{"SerialWrongLength", {0x82, 0x91, 0x41}, 18, {0, WithText({0x8E, 0x91, 0x00, 0x41}, "AB", 16)},
                  -7, kSerial, "kept"},
        QueryCase{"Name", {0x82, 0x91, 0x42}, 18,
                  {0, WithText({0x8F, 0x91, 0x00, 0x42}, "ZD5017 Pro  ", 16)}, 0, kName, "ZD5017 Pro  "},
        QueryCase{"PanelName", {0x82, 0x91, 0x43}, 26,
                  {0, WithText({0x97, 0x91, 0x00, 0x43}, "PANEL-27-IPS-QHD-165", 24)}, 0, kPanelName,
                  "PANEL-27-IPS-QHD-165"},
        QueryCase{"Firmware", {0x82, 0x91, 0x44}, 24, {0, WithText({0x95, 0x91, 0x00, 0x44}, "FW 1.02.3", 22)}, 0,
                  kFirmware, "FW 1.02.3"},
        QueryCase{"FirmwareBusy", {0x82, 0x91, 0x44}, 24, {-10, {}}, -10, kFirmware, "kept"}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

}  // namespace
}  // namespace hubcourier
