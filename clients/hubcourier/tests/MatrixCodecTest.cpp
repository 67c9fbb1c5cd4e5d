// The colour matrix codec: coefficient words of both generations with and without the
// scale, and whole matrices to and from their 18 bytes.

#include <gtest/gtest.h>

#include "hubcourier/MatrixCodec.h"

namespace hubcourier {
namespace {

using Bytes = std::vector<std::uint8_t>;

// low and high are the two bytes of the coded word in storage order; decoded is what that word
// reads back as.
struct CoefficientCase {
  int scalerType;
  bool scaled;
  double value;
  std::uint8_t low;
  std::uint8_t high;
  double decoded;
};

class MatrixCoefficientTest : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(MatrixCoefficientTest, CutsTheFractionAndDecodesTheWord) {
  const CoefficientCase kCase = GetParam();
  // Both bytes start as 0xEE so a byte the encoder left alone would show.
  std::uint8_t word[2] = {0xEE, 0xEE};
  EncodeMatrixCoefficient(kCase.scalerType, kCase.scaled, kCase.value, word);
  EXPECT_EQ(word[0], kCase.low);
  EXPECT_EQ(word[1], kCase.high);
  EXPECT_DOUBLE_EQ(DecodeMatrixCoefficient(kCase.scalerType, kCase.scaled, word[0], word[1]), kCase.decoded);
}

// Type 0 unscaled: 0.3 × 512 = 153.6 is cut to 153 and shifted left 7 to 0x4C80; -0.3 × 512 =
// -153.6 becomes -154, stored as 512 - 154 = 358 with bit 0 of the low byte set. Type 1 uses 2048
// steps (0.3 gives 614, 0x4CC0), the scaled forms 128 and 512 steps, and values past the range
// stop at its ends, e.g. 1.0 gives 511/512.
INSTANTIATE_TEST_SUITE_P(
    Words, MatrixCoefficientTest,
    ::testing::Values(CoefficientCase{0, false, 0.3, 0x80, 0x4C, 0.298828125},
                      CoefficientCase{0, false, -0.3, 0x01, 0xB3, -1.0 + 358 / 512.0},
                      CoefficientCase{0, false, -0.5, 0x01, 0x80, -0.5},
                      CoefficientCase{0, false, -0.25, 0x01, 0xC0, -0.25},
                      CoefficientCase{0, false, 1.0, 0x80, 0xFF, 0.998046875},
                      CoefficientCase{0, false, -1.5, 0x01, 0x00, -1.0},
                      CoefficientCase{0, false, 0.0, 0x00, 0x00, 0.0},
                      CoefficientCase{1, false, 0.3, 0xC0, 0x4C, 0.2998046875},
                      CoefficientCase{1, false, 5.0, 0xE0, 0xFF, 1.0 - 1.0 / 2048},
                      CoefficientCase{0, true, 1.0, 0x00, 0x40, 1.0},
                      CoefficientCase{0, true, 4.0, 0x80, 0xFF, 3.9921875},
                      CoefficientCase{0, true, -4.0, 0x01, 0x00, -4.0},
                      CoefficientCase{1, true, 4.0, 0xE0, 0xFF, 4.0 - 1.0 / 512},
                      // Another generation carries the sign only.
                      CoefficientCase{2, false, -0.75, 0x01, 0x00, -1.0},
                      CoefficientCase{2, false, 0.75, 0x00, 0x00, 0.0}));

TEST(MatrixCodecTest, IdentityIsAllZeroBytesBothWays) {
  // Identity codes to 18 zero bytes for both generations, scaled or not, so diagonal entries are
  // stored as their distance from 1.
  const ColorMatrix kIdentity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (bool scaled : {false, true}) {
    Bytes bytes{7};
    ASSERT_EQ(MatrixToBytes(0, scaled, kIdentity, bytes), 0);
    EXPECT_EQ(bytes, Bytes(18, 0));
    // Prefilled with a wrong shape to show the decoder replaces the whole matrix.
    ColorMatrix matrix{{5.0}};
    ASSERT_EQ(BytesToMatrix(1, scaled, Bytes(18, 0), matrix), 0);
    EXPECT_EQ(matrix, kIdentity);
  }
}

TEST(MatrixCodecTest, ScaledDiagonalAndOffDiagonalValuesShareTheirWord) {
  const ColorMatrix kMatrix = {{2.0, 1.0, 0}, {0, 1, 0}, {0, 0, 1}};
  Bytes bytes;
  ASSERT_EQ(MatrixToBytes(0, true, kMatrix, bytes), 0);
  // Scaled, the diagonal 2.0 and the off-diagonal 1.0 both become 0x4000, since 2.0 is stored as
  // 1.0 above the identity.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x00, 0x40, 0x00, 0x40}));
  ColorMatrix back;
  ASSERT_EQ(BytesToMatrix(0, true, bytes, back), 0);
  EXPECT_EQ(back, kMatrix);
}

TEST(MatrixCodecTest, RowsAndColumnsKeepTheirPlaces) {
  // Values on the grid of the second generation survive exactly.
  ColorMatrix matrix(3, std::vector<double>(3));
  for (int r = 0; r < 3; ++r) {
    // Each entry lies a multiple of 1/16 from the identity, from -4/16 to 4/16, all exact on type
    // 1's grid of 1/2048.
    for (int c = 0; c < 3; ++c) matrix[r][c] = (r == c ? 1.0 : 0.0) + (3 * r + c - 4) / 16.0;
  }
  const ColorMatrix kOriginal = matrix;
  Bytes bytes;
  ASSERT_EQ(MatrixToBytes(1, false, matrix, bytes), 0);
  EXPECT_EQ(matrix, kOriginal);
  ColorMatrix back;
  ASSERT_EQ(BytesToMatrix(1, false, bytes, back), 0);
  EXPECT_EQ(back, kOriginal);
  // Row 1, column 2 (value 1/16) sits in bytes 10 and 11.
  EXPECT_EQ(bytes[10], 0x00);
  // Row 1, column 2 is word 3 × 1 + 2 = 5, so bytes 10 and 11; 1/16 × 2048 = 128, shifted left 5
  // gives 0x1000, low byte first.
  EXPECT_EQ(bytes[11], 0x10);
}

struct ShapeCase {
  const char* name;
  ColorMatrix matrix;
};

class MatrixShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MatrixShapeTest, OnlyThreeByThreeIsEncoded) {
  // Prefilled so the test shows that a refused shape empties the output.
  Bytes bytes{1, 2, 3};
  EXPECT_EQ(MatrixToBytes(0, false, GetParam().matrix, bytes), -1);
  EXPECT_TRUE(bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Shapes, MatrixShapeTest,
                         ::testing::Values(ShapeCase{"TwoRows", {{1, 0, 0}, {0, 1, 0}}},
                                           ShapeCase{"FourRows", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}},
                                           ShapeCase{"LongFirstRow", {{1, 0, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                                           ShapeCase{"ShortMiddleRow", {{1, 0, 0}, {0, 1}, {0, 0, 1}}},
                                           ShapeCase{"LongLastRow", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1, 0}}},
                                           ShapeCase{"Empty", {}}),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

TEST(MatrixCodecTest, OnlyEighteenBytesDecode) {
  // Only nine words of two bytes decode; 0, 17, 19 and 36 bytes return -2 and clear the matrix.
  for (std::size_t size : {0u, 17u, 19u, 36u}) {
    ColorMatrix matrix{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(BytesToMatrix(0, false, Bytes(size, 0), matrix), -2) << size;
    EXPECT_TRUE(matrix.empty()) << size;
  }
}

}  // namespace
}  // namespace hubcourier
