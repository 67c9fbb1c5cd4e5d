#pragma once

// The monitors' 3-by-3 colour matrices travel as nine 16-bit fixed-point words, low byte
// first, each the difference from the identity matrix. A word's bit 0 is the sign (-1.0
// plus the fraction when set); bits 15 down to 7 (generation 0) or 5 (generation 1) are the
// fraction with weights 2^-1, 2^-2, ... For any other generation only the sign is carried.
// With the scale, values are carried divided by 4. Pure functions, no I/O.

#include <cstdint>
#include <vector>

namespace hubcourier {

using ColorMatrix = std::vector<std::vector<double>>;

constexpr std::size_t kMatrixBytes = 18;

// The fraction is cut, not rounded; values beyond the range give its ends.
void EncodeMatrixCoefficient(int scalerType, bool scaled, double value, std::uint8_t* pLowHigh);
double DecodeMatrixCoefficient(int scalerType, bool scaled, std::uint8_t low, std::uint8_t high);

// 0 with the 18 bytes in an emptied vector; -1 with the vector empty unless the matrix is
// exactly 3 rows of 3 values.
int MatrixToBytes(int scalerType, bool scaled, ColorMatrix matrix, std::vector<std::uint8_t>& bytes);
// 0 with the matrix; -2 with the matrix empty unless exactly 18 bytes are given.
int BytesToMatrix(int scalerType, bool scaled, const std::vector<std::uint8_t>& kBytes, ColorMatrix& matrix);

}  // namespace hubcourier
