/*
 * Converts 3-by-3 colour matrices to and from the 18 bytes the monitors carry, one 16-bit
 * fixed-point word per coefficient. MatrixToBytes and BytesToMatrix check the shape, then walk the
 * coefficients row by row. Each coefficient passes through EncodeMatrixCoefficient or
 * DecodeMatrixCoefficient, whose count of fraction bits is set by LowestFractionBit for the
 * generation.
 */
#include "hubcourier/MatrixCodec.h"

namespace hubcourier {
namespace {

constexpr double kScale = 4.0;
constexpr std::size_t kSize = 3;

// The lowest fraction bit of a generation; 16 (none) for a generation without fraction.
int LowestFractionBit(int scalerType) {
  if (scalerType == 0) return 7;
  if (scalerType == 1) return 5;
  return 16;
}

}  // namespace

void EncodeMatrixCoefficient(int scalerType, bool scaled, double value, std::uint8_t* pLowHigh) {
  // The scaled form carries a quarter of the value, so scaled 2.0 is encoded as 0.5.
  if (scaled) value *= 1.0 / kScale;
  std::uint16_t word = 0;
  // The sign bit stands for -1.0, so a negative value is stored as value + 1.0 with bit 0 set:
  // -0.25 becomes 0.75, giving bits 15 and 14, word 0xC001, which decodes as -1 + 0.5 + 0.25.
  if (value < 0.0) {
    value += 1.0;
    word |= 0x0001;
  }
  // Each pass doubles the remainder and takes its integer bit. For a generation other than 0 or 1
  // the bound is 16, so the loop never runs and only the sign survives.
  for (int bit = 15; bit >= LowestFractionBit(scalerType); --bit) {
    value *= 2.0;
    if (value >= 1.0) {
      word |= static_cast<std::uint16_t>(1u << bit);
      value -= 1.0;
    }
  }
  pLowHigh[0] = static_cast<std::uint8_t>(word & 0xFF);
  pLowHigh[1] = static_cast<std::uint8_t>(word >> 8);
}

double DecodeMatrixCoefficient(int scalerType, bool scaled, std::uint8_t low, std::uint8_t high) {
  const unsigned kWord = high * 256u + low;
  double value = (kWord & 0x0001) != 0 ? -1.0 : 0.0;
  double weight = 0.5;
  for (int bit = 15; bit >= LowestFractionBit(scalerType); --bit, weight /= 2.0) {
    if ((kWord & (1u << bit)) != 0) value += weight;
  }
  return scaled ? value * kScale : value;
}

int MatrixToBytes(int scalerType, bool scaled, ColorMatrix matrix, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  // Every row is checked: a short or long later row would shift the words of the others.
  if (matrix.size() != kSize) return -1;
  for (const auto& kRow : matrix) {
    if (kRow.size() != kSize) return -1;
  }
  for (std::size_t r = 0; r < kSize; ++r) {
    for (std::size_t c = 0; c < kSize; ++c) {
      std::uint8_t word[2];
      // Only the difference from the identity travels, so a diagonal 1.0 encodes as word 0 and 1.5
      // as 0x8000, bytes 00 80.
      EncodeMatrixCoefficient(scalerType, scaled, matrix[r][c] - (r == c ? 1.0 : 0.0), word);
      bytes.insert(bytes.end(), word, word + 2);
    }
  }
  return 0;
}

int BytesToMatrix(int scalerType, bool scaled, const std::vector<std::uint8_t>& kBytes, ColorMatrix& matrix) {
  matrix.clear();
  if (kBytes.size() != kMatrixBytes) return -2;
  matrix.assign(kSize, std::vector<double>(kSize, 0.0));
  for (std::size_t r = 0; r < kSize; ++r) {
    for (std::size_t c = 0; c < kSize; ++c) {
      // Each row takes 6 bytes and each coefficient 2, low byte first; row 1, column 2 starts at
      // byte 10.
      const std::size_t kAt = 6 * r + 2 * c;
      matrix[r][c] = DecodeMatrixCoefficient(scalerType, scaled, kBytes[kAt], kBytes[kAt + 1]) + (r == c ? 1.0 : 0.0);
    }
  }
  return 0;
}

}  // namespace hubcourier
