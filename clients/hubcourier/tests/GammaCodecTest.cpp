// The gamma table codec: coding parameters, the breakpoint and segment layouts and their
// packing, and decoding of inputs of any size.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hubcourier/GammaCodec.h"

namespace hubcourier {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Splits a packed breakpoint layout into its codes, two per 3-byte triple, first field then
// second. The final two bytes are left out of the walk. With 101 bytes the loop runs while at + 3
// <= 99, so it reads 33 triples and returns 66 codes; code 65 is only the partner slot of point
// 64. Scaler 0 reads 10-bit fields and scaler 1 reads 12-bit fields.
std::vector<int> BreakpointCodes(int scalerType, const Bytes& kBytes) {
  std::vector<int> codes;
  for (std::size_t at = 0; at + 3 <= kBytes.size() - 2; at += 3) {
    int a = 0;
    int b = 0;
    if (scalerType == 0) {
      ReadTriple(&kBytes[at], a, b);
    } else {
      ReadWideTriple(&kBytes[at], a, b);
    }
    codes.push_back(a);
    codes.push_back(b);
  }
  return codes;
}

struct StepCase {
  int scalerType;
  int gammaType;
  int points;  // -1: no coding
};

class GammaStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(GammaStepTest, GivesThePointsOfCodedPairsOnly) {
  const StepCase kCase = GetParam();
  // 12345 is a sentinel: when the pair has no coding, GetGammaStep must return -1 and leave the
  // out parameter untouched.
  int points = 12345;
  const int kResult = GetGammaStep(kCase.scalerType, kCase.gammaType, points);
  if (kCase.points < 0) {
    EXPECT_EQ(kResult, -1);
    EXPECT_EQ(points, 12345);
  } else {
    EXPECT_EQ(kResult, 0);
    EXPECT_EQ(points, kCase.points);
  }
}

// First-generation kinds 1 and 3 have 65 points and kind 2 of scaler 1 has 129. Kinds 241 to 243
// have 268 points for scaler 0 and 1091 for scaler 1. Kinds 0, 4 and 240, and scalers -1 and 2,
// give -1, although EncodeGamma with scaler 2 still returns 0 with empty output.
INSTANTIATE_TEST_SUITE_P(Pairs, GammaStepTest,
                         ::testing::Values(StepCase{0, 1, 65}, StepCase{0, 3, 65}, StepCase{1, 2, 129},
                                           StepCase{0, 243, 268}, StepCase{0, 242, 268}, StepCase{1, 241, 1091},
                                           StepCase{0, 4, -1}, StepCase{2, 1, -1}, StepCase{1, 240, -1},
                                           StepCase{0, 0, -1}, StepCase{-1, 241, -1}));

struct LayoutCase {
  int scalerType;
  int gammaType;
  int points;
  // Encoded size in bytes, which the encoder must produce exactly.
  std::size_t packed;
  int writeChunk;
  // Last input the curve is given; for scaler 0 segments this is 65280/65535, not 1.0.
  double lastInput;
};

class GammaLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GammaLayoutTest, CallsTheCurveOncePerPointAndRoundTripsWithinACode) {
  const LayoutCase kCase = GetParam();
  GammaCodingParams params;
  ASSERT_TRUE(GetGammaCodingParams(kCase.scalerType, kCase.gammaType, params));
  EXPECT_EQ(params.packedSize, static_cast<int>(kCase.packed));
  EXPECT_EQ(params.writeChunk, kCase.writeChunk);
  // The read chunk is 16 in every layout listed, while the write chunk differs.
  EXPECT_EQ(params.readChunk, 16);

  std::vector<double> inputs;
  const auto kCurve = [&](double x) {
    inputs.push_back(x);
    return std::pow(x, 2.2);
  };
  // The stray byte shows that encoding replaces the output: the size must equal the packed size,
  // not one more.
  Bytes bytes{0xAA};
  ASSERT_EQ(EncodeGamma(kCase.scalerType, kCase.gammaType, kCurve, bytes), 0);
  EXPECT_EQ(bytes.size(), kCase.packed);
  ASSERT_EQ(inputs.size(), static_cast<std::size_t>(kCase.points));
  EXPECT_EQ(inputs.front(), 0.0);
  EXPECT_EQ(inputs.back(), kCase.lastInput);
  // Inputs must be visited once each, from 0.0 upward, so point j of the decoded levels pairs with
  // inputs[j].
  EXPECT_TRUE(std::is_sorted(inputs.begin(), inputs.end()));

  // The 9.0 placeholder checks that decoding replaces the vector's contents.
  std::vector<double> levels{9.0};
  ASSERT_EQ(DecodeGamma(kCase.scalerType, kCase.gammaType, bytes, levels), 0);
  ASSERT_EQ(levels.size(), inputs.size());
  for (std::size_t j = 0; j < levels.size(); ++j) {
    // A code of the coarsest segment stands for 16 steps of the full scale.
    EXPECT_NEAR(levels[j], std::pow(inputs[j], 2.2), 16.5 / 16383.0) << j;
  }
}

// The sizes follow from the layouts. 65 points take 33 triples (99 bytes) plus two breakpoint
// bytes, which is 101. 129 points take 65 triples plus two, which is 197. 268 segment points fill
// 137 triples, which is 411. 1091 wide segment points take two bytes each, which is 2182.
INSTANTIATE_TEST_SUITE_P(Layouts, GammaLayoutTest,
                         ::testing::Values(LayoutCase{0, 1, 65, 101, 30, 1.0}, LayoutCase{1, 3, 129, 197, 110, 1.0},
                                           LayoutCase{0, 242, 268, 411, 29, 65280 / 65535.0},
                                           LayoutCase{1, 243, 1091, 2182, 118, 1.0}));

// With x itself as the curve, point 3 codes as 768, since 3/64 x 16383 = 767.95, which rounds up.
// Point 4 codes as 256 and decodes at 4 times that. Point 16 codes as 256 and decodes at 16 times
// that. Bytes 99 and 100 hold 3 and 15, the last indices before each scale step.
TEST(GammaCodecTest, IdentityCurveOfTheFirstGenerationSetsBothBreakpoints) {
  Bytes bytes;
  ASSERT_EQ(EncodeGamma(0, 1, [](double x) { return x; }, bytes), 0);
  ASSERT_EQ(bytes.size(), 101u);
  EXPECT_EQ(bytes[99], 0x03);
  EXPECT_EQ(bytes[100], 0x0F);
  const std::vector<int> kCodes = BreakpointCodes(0, bytes);
  EXPECT_EQ(kCodes[3], 768);
  EXPECT_EQ(kCodes[4], 256);
  // 15/64 x 16383 / 4 = 959.98, which rounds to 960 in the x4 range.
  EXPECT_EQ(kCodes[15], 960);
  EXPECT_EQ(kCodes[16], 256);
  EXPECT_EQ(kCodes[17], 272);
  // 16383/16 = 1023.94, which would round past the 10-bit field, so it is held at 1023.
  EXPECT_EQ(kCodes[64], 1023);
  EXPECT_EQ(kCodes[65], 0);  // the last code's partner

  std::vector<double> levels;
  ASSERT_EQ(DecodeGamma(0, 1, bytes, levels), 0);
  ASSERT_EQ(levels.size(), 65u);
  EXPECT_DOUBLE_EQ(levels[3], 768 / 16383.0);
  EXPECT_DOUBLE_EQ(levels[4], 256 * 4 / 16383.0);
  EXPECT_DOUBLE_EQ(levels[16], 256 * 16 / 16383.0);
  EXPECT_DOUBLE_EQ(levels[64], 1023 * 16 / 16383.0);
}

// The curve peaks at 1023/16383, which fits 10 bits unscaled, so no breakpoint is set and both
// bytes stay 0xFF.
TEST(GammaCodecTest, ALowCurveHasNoBreakpointAndNothingIsScaled) {
  Bytes bytes;
  ASSERT_EQ(EncodeGamma(0, 2, [](double x) { return x * 1023.0 / 16383.0; }, bytes), 0);
  EXPECT_EQ(bytes[99], 0xFF);
  EXPECT_EQ(bytes[100], 0xFF);
  const std::vector<int> kCodes = BreakpointCodes(0, bytes);
  EXPECT_EQ(kCodes[64], 1023);
  EXPECT_EQ(kCodes[32], 512);  // 511.5 rounds away from zero
  std::vector<double> levels;
  ASSERT_EQ(DecodeGamma(0, 2, bytes, levels), 0);
  EXPECT_DOUBLE_EQ(levels[64], 1023 / 16383.0);
}

// Each 2-byte word is 0x3FFF, which is 16383, the full scale; 2182 bytes hold 1091 words.
TEST(GammaCodecTest, ConstantFullCurveOfTheSecondGenerationSegmentsIsAllFullWords) {
  std::vector<double> inputs;
  Bytes bytes;
  ASSERT_EQ(EncodeGamma(1, 241,
                        [&](double x) {
                          inputs.push_back(x);
                          return 1.0;
                        },
                        bytes),
            0);
  ASSERT_EQ(bytes.size(), 2182u);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    ASSERT_EQ(bytes[i], 0x3F) << i;
    ASSERT_EQ(bytes[i + 1], 0xFF) << i;
  }
  EXPECT_EQ(inputs.back(), 1.0);
  EXPECT_EQ(SegmentLevels(1).back(), 1048575u);
  EXPECT_EQ(SegmentLevels(0).back(), 65280u);
}

struct SegmentCase {
  int scalerType;
  int maxCode;
};

class SegmentRoundTripTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentRoundTripTest, DecodesEveryCodeInPointOrder) {
  const SegmentCase kCase = GetParam();
  // Distinct codes by call order, so any shuffle of the arrangement shows.
  int call = 0;
  // Multiplying by 37 spreads consecutive calls over the code range. For example, call 30 with
  // maxCode 1023 gives 1110 mod 1024 = 86, so level 86/1023 decodes exactly.
  const auto kCurve = [&](double) { return ((call++ * 37) % (kCase.maxCode + 1)) / double(kCase.maxCode); };
  Bytes bytes;
  ASSERT_EQ(EncodeGamma(kCase.scalerType, 241, kCurve, bytes), 0);
  std::vector<double> levels;
  ASSERT_EQ(DecodeGamma(kCase.scalerType, 241, bytes, levels), 0);
  // The decoded level count must equal the number of curve calls, which is one per point.
  ASSERT_EQ(static_cast<int>(levels.size()), call);
  for (int j = 0; j < call; ++j) {
    EXPECT_DOUBLE_EQ(levels[j], ((j * 37) % (kCase.maxCode + 1)) / double(kCase.maxCode)) << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Generations, SegmentRoundTripTest,
                         ::testing::Values(SegmentCase{0, 1023}, SegmentCase{1, 16383}));

TEST(GammaCodecTest, FirstGenerationSegmentTriplesFollowTheFixedArrangement) {
  int call = 0;
  Bytes bytes;
  // Each code is its point index plus one, so that 0 only ever means an empty slot.
  ASSERT_EQ(EncodeGamma(0, 243, [&](double) { return (1 + call++) / 1023.0; }, bytes), 0);
  ASSERT_EQ(bytes.size(), 411u);
  const auto kTriple = [&](int t) {
    int a = 0;
    int b = 0;
    ReadTriple(&bytes[3 * t], a, b);
    return std::make_pair(a, b);
  };
  // Codes are point index + 1 here.
  EXPECT_EQ(kTriple(0), std::make_pair(1, 2));
  // Triple 2 carries point 5's code with an empty second field.
  EXPECT_EQ(kTriple(2), std::make_pair(5, 0));
  // Triple 3 stores point 7 before point 6, so the arrangement is not plain point order.
  EXPECT_EQ(kTriple(3), std::make_pair(7, 6));
  EXPECT_EQ(kTriple(4), std::make_pair(0, 8));
  EXPECT_EQ(kTriple(8), std::make_pair(0, 0));
  EXPECT_EQ(kTriple(9), std::make_pair(15, 16));
  // The last two points share triple 135. Triple 136 is padding, which brings the size to 137 x 3
  // = 411.
  EXPECT_EQ(kTriple(135), std::make_pair(267, 268));
  EXPECT_EQ(kTriple(136), std::make_pair(0, 0));
}

struct OutOfRangeCase {
  const char* name;
  double level;
  bool full;  // expect the largest code, else 0
};

class GammaOutOfRangeTest : public ::testing::TestWithParam<OutOfRangeCase> {};

TEST_P(GammaOutOfRangeTest, CodesStayWithinTheirField) {
  const OutOfRangeCase kCase = GetParam();
  // Only the scaler and kind of each layout matter here. Scaler 1 with kind 1 is a 129-point
  // breakpoint layout.
  for (const LayoutCase& kLayout : {LayoutCase{0, 1, 65, 101, 30, 1.0}, LayoutCase{1, 1, 129, 197, 110, 1.0},
                                    LayoutCase{0, 241, 268, 411, 29, 1.0}, LayoutCase{1, 241, 1091, 2182, 118, 1.0}}) {
    // Out-of-range levels code as the nearest end of the range: 0.0 or 1.0.
    const double kEnd = kCase.full ? 1.0 : 0.0;
    Bytes expected;
    // The reference bytes come from encoding the nearest in-range end, so the two outputs must
    // match byte for byte.
    ASSERT_EQ(EncodeGamma(kLayout.scalerType, kLayout.gammaType, [&](double) { return kEnd; }, expected), 0);
    Bytes bytes;
    ASSERT_EQ(EncodeGamma(kLayout.scalerType, kLayout.gammaType, [&](double) { return kCase.level; }, bytes), 0);
    EXPECT_EQ(bytes, expected) << kLayout.gammaType;
    std::vector<double> levels;
    ASSERT_EQ(DecodeGamma(kLayout.scalerType, kLayout.gammaType, bytes, levels), 0);
    // Only the zero end is checked after decoding, where every level must be exactly 0.0.
    if (!kCase.full) {
      EXPECT_EQ(levels, std::vector<double>(levels.size(), 0.0)) << kLayout.gammaType;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, GammaOutOfRangeTest,
                         ::testing::Values(OutOfRangeCase{"negative", -0.25, false},
                                           OutOfRangeCase{"tiny negative", -1e-9, false},
                                           OutOfRangeCase{"nan", std::numeric_limits<double>::quiet_NaN(), false},
                                           OutOfRangeCase{"minus infinity", -HUGE_VAL, false},
                                           OutOfRangeCase{"above", 7.5, true},
                                           OutOfRangeCase{"infinity", HUGE_VAL, true}),
                         [](const auto& kInfo) {
                           std::string name = kInfo.param.name;
                           // Googletest parameter names allow only letters, digits and
                           // underscores, so spaces become underscores.
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

TEST(GammaCodecTest, TriplePackingKeepsItsFieldsAndIgnoresUnusedBits) {
  // 0x2A5 and 0x15A alternate their bits, so a shifted or overlapping field would change the value
  // read back.
  for (const auto& kPair : {std::make_pair(0, 0), std::make_pair(1023, 1023), std::make_pair(0x2A5, 0x15A)}) {
    std::uint8_t triple[3];
    PackTriple(kPair.first, kPair.second, triple);
    // Bits 0xC0 of byte 0 and 0x0C of byte 1 carry no field. Packing clears them, and reading must
    // ignore them once they are set.
    EXPECT_EQ(triple[0] & 0xC0, 0);
    EXPECT_EQ(triple[1] & 0x0C, 0);
    triple[0] |= 0xC0;
    triple[1] |= 0x0C;
    int a = -1;
    int b = -1;
    ReadTriple(triple, a, b);
    EXPECT_EQ(std::make_pair(a, b), kPair);
  }
  // Two 12-bit fields fill all 24 bits, so the wide triple has no spare bits to test.
  for (const auto& kPair : {std::make_pair(0, 4095), std::make_pair(4095, 0), std::make_pair(0xABC, 0x123)}) {
    std::uint8_t triple[3];
    PackWideTriple(kPair.first, kPair.second, triple);
    int a = -1;
    int b = -1;
    ReadWideTriple(triple, a, b);
    EXPECT_EQ(std::make_pair(a, b), kPair);
  }
}

TEST(GammaCodecTest, KindsWithoutCodingAndEmptyCurvesLeaveTheOutputAlone) {
  Bytes bytes{1, 2};
  EXPECT_EQ(EncodeGamma(0, 4, [](double x) { return x; }, bytes), -1);
  // An empty std::function counts as a failed encode, just as an uncoded kind does.
  EXPECT_EQ(EncodeGamma(0, 1, std::function<double(double)>(), bytes), -1);
  EXPECT_EQ(bytes, (Bytes{1, 2}));
  std::vector<double> levels{0.5};
  EXPECT_EQ(DecodeGamma(1, 240, Bytes(101, 0), levels), -1);
  EXPECT_EQ(levels, std::vector<double>{0.5});

  // An unknown generation with a coded kind encodes and decodes to nothing.
  EXPECT_EQ(EncodeGamma(2, 1, [](double x) { return x; }, bytes), 0);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(DecodeGamma(2, 241, Bytes(10, 0), levels), 0);
  EXPECT_TRUE(levels.empty());
}

struct SizeCase {
  int scalerType;
  int gammaType;
  std::size_t size;
  int result;
  std::size_t levels;
};

class GammaDecodeSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(GammaDecodeSizeTest, ReadsOnlyWhatTheInputHolds) {
  const SizeCase kCase = GetParam();
  // Exactly sized so that the sanitizers see any read past the end.
  const Bytes kBytes(kCase.size, 0x11);
  std::vector<double> levels{1.0, 2.0};
  EXPECT_EQ(DecodeGamma(kCase.scalerType, kCase.gammaType, kBytes, levels), kCase.result);
  // levels starts with two entries, so any result here shows how the decoder resized it.
  EXPECT_EQ(levels.size(), kCase.levels);
}

// Three bytes fail in both first-generation layouts and four succeed with no levels. After that
// the level count grows with the bytes present and stops at the kind's point count, so 412 bytes
// still give 268 levels and 199 bytes give 129. Wide segments use two bytes per level: 5 bytes
// give 2 levels and 2181 bytes give 1090.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GammaDecodeSizeTest,
    ::testing::Values(SizeCase{0, 1, 0, -1, 0}, SizeCase{0, 1, 3, -1, 0}, SizeCase{1, 241, 3, -1, 0},
                      SizeCase{0, 1, 4, 0, 0}, SizeCase{0, 1, 5, 0, 1}, SizeCase{0, 1, 100, 0, 63},
                      SizeCase{0, 1, 101, 0, 65}, SizeCase{1, 2, 197, 0, 129}, SizeCase{1, 2, 199, 0, 129},
                      SizeCase{0, 241, 4, 0, 0}, SizeCase{0, 241, 8, 0, 2}, SizeCase{0, 241, 410, 0, 266},
                      SizeCase{0, 241, 411, 0, 268}, SizeCase{0, 241, 412, 0, 268}, SizeCase{1, 242, 5, 0, 2},
                      SizeCase{1, 242, 2181, 0, 1090}, SizeCase{1, 242, 2182, 0, 1091}));

}  // namespace
}  // namespace hubcourier
