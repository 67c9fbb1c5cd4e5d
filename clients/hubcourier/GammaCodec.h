#pragma once

// The scaler's user gamma tables: four packed layouts chosen by the scaler generation
// (0 or 1) and the table kind (1, 2, 3 or 241, 242, 243). Pure functions, no I/O.
//
// Breakpoint layout (kinds 1-3): 65 or 129 points sampled from the curve, coded with two
// breakpoints after which codes are stored divided by 4 and by 16, packed two codes to three
// bytes, then the two breakpoints. Segment layout (kinds 241-243): 268 or 1091 points at the
// input levels of a constant segment table, packed in triples (generation 0) or as
// big-endian words (generation 1).

#include <cstdint>
#include <functional>
#include <vector>

namespace hubcourier {

struct GammaCodingParams {
  int points = 0;
  int packedSize = 0;
  int readChunk = 0;
  int writeChunk = 0;
};

// false for a pair without a coding.
bool GetGammaCodingParams(int scalerType, int gammaType, GammaCodingParams& params);

// 0 with the pair's number of points; -1 for a pair without a coding (points untouched).
int GetGammaStep(int scalerType, int gammaType, int& points);

// Calls kCurve once per point, in point order, with the point's input level (0.0 to 1.0).
// 0 with bytes cleared and filled (empty for a scaler generation other than 0 and 1); -1
// for a table kind without a coding or an empty curve, bytes untouched. Codes are limited to
// 0 .. the layout's largest code; a NaN level gives 0.
int EncodeGamma(int scalerType, int gammaType, const std::function<double(double)>& kCurve,
                std::vector<std::uint8_t>& bytes);

// 0 with the levels (empty for a scaler generation other than 0 and 1); -1 for a table kind
// without a coding, or fewer than 4 bytes with levels cleared. Reads only whole triples or
// words that the input holds.
int DecodeGamma(int scalerType, int gammaType, const std::vector<std::uint8_t>& kBytes, std::vector<double>& levels);

// Two 10-bit codes in three bytes (generation 0), and two 12-bit codes (generation 1).
void PackTriple(int a, int b, std::uint8_t* pOut);
void ReadTriple(const std::uint8_t* kIn, int& a, int& b);
void PackWideTriple(int a, int b, std::uint8_t* pOut);
void ReadWideTriple(const std::uint8_t* kIn, int& a, int& b);

// The input levels of the segment layout's points (0 .. 65535 for generation 0,
// 0 .. 1048575 for generation 1).
const std::vector<std::uint32_t>& SegmentLevels(int scalerType);

}  // namespace hubcourier
