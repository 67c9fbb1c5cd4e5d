/*
 * Converts a gamma curve to the scaler's packed gamma tables and back. EncodeGamma picks the
 * breakpoint or segment layout from the table kind and samples the caller's curve once per point,
 * in point order. It turns each value into a clamped integer code with ToCode and packs the codes
 * in three-byte triples, or in two-byte words for segment generation 1. DecodeGamma undoes the
 * packing into levels on the curve's 0-to-1 scale, using segment input levels built at static
 * initialization.
 */
#include "hubcourier/GammaCodec.h"

#include <cmath>

namespace hubcourier {
namespace {

enum class Layout { kNone, kBreakpoint, kSegment };

bool IsBreakpointKind(int gammaType) { return gammaType >= 1 && gammaType <= 3; }
bool IsSegmentKind(int gammaType) { return gammaType >= 241 && gammaType <= 243; }

Layout LayoutOf(int gammaType) {
  if (IsBreakpointKind(gammaType)) return Layout::kBreakpoint;
  if (IsSegmentKind(gammaType)) return Layout::kSegment;
  return Layout::kNone;
}

// A curve value of 1.0 becomes fullScale. Samples from the first one above threshold1 are stored
// divided by 4, and from the first one above threshold2 divided by 16.
struct BreakpointScale {
  int points;
  double fullScale;
  double threshold1;
  double threshold2;
  int maxCode;
};

BreakpointScale BreakpointScaleOf(int scalerType) {
  if (scalerType == 0) return {65, 16383.0, 1023.0, 4095.0, 1023};
  return {129, 65535.0, 4095.0, 16383.0, 4095};
}

// Rounded half away from zero and kept within 0 .. kMaxCode; a NaN is 0. Clamping before the
// conversion keeps it defined for any value the curve returns.
int ToCode(double value, int maxCode) {
  // Example: 511.5 rounds to 512, and 1500 or an infinite value with a maxCode of 1023 gives 1023.
  if (std::isnan(value) || value <= 0.0) return 0;
  const double kRounded = std::round(value);
  return kRounded >= maxCode ? maxCode : static_cast<int>(kRounded);
}

struct SegmentRow {
  std::uint32_t start;
  std::uint32_t step;
  std::uint32_t count;
};

// Expands each row into count levels start, start+step, and so on, capping any level above
// inputScale at inputScale.
std::vector<std::uint32_t> BuildSegmentLevels(const std::vector<SegmentRow>& kRows, std::uint32_t inputScale) {
  std::vector<std::uint32_t> levels;
  for (const SegmentRow& kRow : kRows) {
    for (std::uint32_t k = 0; k < kRow.count; ++k) {
      const std::uint32_t kLevel = kRow.start + kRow.step * k;
      levels.push_back(kLevel > inputScale ? inputScale : kLevel);
    }
  }
  return levels;
}

constexpr std::uint32_t kSegmentInputScale0 = 65535;
constexpr std::uint32_t kSegmentInputScale1 = 1048575;
constexpr int kSegmentMaxCode0 = 1023;
constexpr int kSegmentMaxCode1 = 16383;
constexpr int kSegmentTriples = 137;

// 4+3+7+14+48+192 = 268 levels. The last is 16384+191*256 = 65280, so none is capped.
const std::vector<std::uint32_t> kSegmentLevels0 = BuildSegmentLevels(
    {{0, 4, 4}, {16, 16, 3}, {64, 64, 7}, {512, 256, 14}, {4096, 256, 48}, {16384, 256, 192}}, kSegmentInputScale0);
// 4+3+15+28+24+1017 = 1091 levels. The last row ends at 8192+1016*1024 = 1048576, which is capped
// to 1048575.
const std::vector<std::uint32_t> kSegmentLevels1 = BuildSegmentLevels(
    {{0, 1, 4}, {4, 4, 3}, {16, 16, 15}, {256, 64, 28}, {2048, 256, 24}, {8192, 1024, 1017}}, kSegmentInputScale1);

void EncodeBreakpoint(int scalerType, const std::function<double(double)>& kCurve, std::vector<std::uint8_t>& bytes) {
  const BreakpointScale kScale = BreakpointScaleOf(scalerType);
  const int n = kScale.points;
  std::vector<double> samples(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) samples[i] = kCurve(static_cast<double>(i) / (n - 1)) * kScale.fullScale;
  // A breakpoint that no sample reaches lies beyond the last point.
  int p1 = n;
  for (int i = 1; i < n; ++i) {
    if (samples[i] > kScale.threshold1) {
      p1 = i;
      break;
    }
  }
  int p2 = n;
  for (int i = p1 + 1; i < n; ++i) {
    if (samples[i] > kScale.threshold2) {
      p2 = i;
      break;
    }
  }
  std::vector<int> codes(static_cast<std::size_t>(n) + 1, 0);  // the last code's partner is 0
  for (int i = 0; i < n; ++i) {
    // Example for generation 0 with p1 = 10 and p2 = 30: a sample of 3000 at index 12 is stored as
    // 750. A sample of 16383 at index 40 becomes 1023.9, rounds to 1024 and is clamped to 1023.
    const double kDivisor = i < p1 ? 1.0 : (i < p2 ? 4.0 : 16.0);
    codes[i] = ToCode(samples[i] / kDivisor, kScale.maxCode);
  }
  // n is odd, so the last triple pairs codes[n-1] with the padding 0, giving 33 or 65 triples.
  for (int i = 0; i < n; i += 2) {
    std::uint8_t triple[3];
    if (scalerType == 0) {
      PackTriple(codes[i], codes[i + 1], triple);
    } else {
      PackWideTriple(codes[i], codes[i + 1], triple);
    }
    bytes.insert(bytes.end(), triple, triple + 3);
  }
  // Breakpoints are stored as index minus one, or 0xFF when unreached. That makes 33*3+2 = 101
  // bytes for generation 0 and 65*3+2 = 197 for generation 1.
  bytes.push_back(p1 < n ? static_cast<std::uint8_t>(p1 - 1) : 0xFF);
  bytes.push_back(p2 < n ? static_cast<std::uint8_t>(p2 - 1) : 0xFF);
}

void DecodeBreakpoint(int scalerType, const std::vector<std::uint8_t>& kBytes, std::vector<double>& levels) {
  const std::size_t kSize = kBytes.size();
  // A 0xFF byte becomes 256, above every point index, so no level is scaled up.
  const int kBp1 = kBytes[kSize - 2] + 1;
  const int kBp2 = kBytes[kSize - 1] + 1;
  const double kFullScale = BreakpointScaleOf(scalerType).fullScale;
  const std::size_t kTriples = (kSize - 2) / 3;
  for (std::size_t t = 0; t < kTriples; ++t) {
    int codes[2];
    if (scalerType == 0) {
      ReadTriple(&kBytes[3 * t], codes[0], codes[1]);
    } else {
      ReadWideTriple(&kBytes[3 * t], codes[0], codes[1]);
    }
    // The last triple's second code is the encoder's padding and is dropped, so 33 triples give 65
    // levels.
    const int kOutputs = t + 1 == kTriples ? 1 : 2;
    for (int k = 0; k < kOutputs; ++k) {
      const int j = static_cast<int>(2 * t) + k;
      double level = codes[k] / kFullScale;
      if (j >= kBp1) level *= j < kBp2 ? 4.0 : 16.0;
      levels.push_back(level);
    }
  }
}

void EncodeSegment(int scalerType, const std::function<double(double)>& kCurve, std::vector<std::uint8_t>& bytes) {
  const std::vector<std::uint32_t>& kLevels = SegmentLevels(scalerType);
  const double kInputScale = scalerType == 0 ? kSegmentInputScale0 : kSegmentInputScale1;
  const int kMaxCode = scalerType == 0 ? kSegmentMaxCode0 : kSegmentMaxCode1;
  std::vector<int> codes;
  codes.reserve(kLevels.size());
  // Each input level is scaled to 0..1, and the curve's result is scaled to the largest code, 1023
  // or 16383.
  for (std::uint32_t level : kLevels) codes.push_back(ToCode(kCurve(level / kInputScale) * kMaxCode, kMaxCode));
  if (scalerType == 1) {
    for (int code : codes) {
      // Big-endian order. A code of at most 16383 keeps the high byte within the six bits the
      // decoder keeps.
      bytes.push_back(static_cast<std::uint8_t>(code >> 8));
      bytes.push_back(static_cast<std::uint8_t>(code & 0xFF));
    }
    return;
  }
  // Fields A and B of each triple; -1 stands for a field that carries 0.
  static const int kArrangement[9][2] = {{0, 1}, {2, 3},   {4, -1},  {6, 5},  {-1, 7},
                                         {8, 9}, {10, 11}, {12, 13}, {-1, -1}};
  // Codes 0 to 13 fill the first nine triples in kArrangement's order, which swaps codes 5 and 6
  // and leaves the ninth triple empty.
  const auto kField = [&](int index) { return index < 0 ? 0 : codes[static_cast<std::size_t>(index)]; };
  std::uint8_t triple[3];
  for (const auto& kFields : kArrangement) {
    PackTriple(kField(kFields[0]), kField(kFields[1]), triple);
    bytes.insert(bytes.end(), triple, triple + 3);
  }
  for (int m = 0; m < kSegmentTriples - 10; ++m) {
    PackTriple(codes[14 + 2 * m], codes[15 + 2 * m], triple);
    bytes.insert(bytes.end(), triple, triple + 3);
  }
  PackTriple(0, 0, triple);
  bytes.insert(bytes.end(), triple, triple + 3);
}

void DecodeSegment(int scalerType, const std::vector<std::uint8_t>& kBytes, std::vector<double>& levels) {
  if (scalerType == 1) {
    for (std::size_t i = 0; i + 1 < kBytes.size(); i += 2) {
      const int kCode = ((kBytes[i] & 0x3F) << 8) | kBytes[i + 1];
      levels.push_back(kCode / static_cast<double>(kSegmentMaxCode1));
    }
    return;
  }
  const std::size_t kTriples = kBytes.size() / 3;
  // The last triple of the input is the closing one and carries nothing.
  for (std::size_t t = 0; t + 1 < kTriples; ++t) {
    int a = 0;
    int b = 0;
    ReadTriple(&kBytes[3 * t], a, b);
    const double kA = a / static_cast<double>(kSegmentMaxCode0);
    const double kB = b / static_cast<double>(kSegmentMaxCode0);
    // Mirrors kArrangement. Triple 2 gives only A, triple 3 gives B then A to restore codes 5 and
    // 6, triple 4 gives only B and triple 8 gives nothing, so 137 triples yield 268 levels.
    switch (t) {
      case 2:
        levels.push_back(kA);
        break;
      case 3:
        levels.push_back(kB);
        levels.push_back(kA);
        break;
      case 4:
        levels.push_back(kB);
        break;
      case 8:
        break;
      default:
        levels.push_back(kA);
        levels.push_back(kB);
    }
  }
}

}  // namespace

// Rejects unknown kinds and scaler types other than 0 and 1, leaving params untouched.
bool GetGammaCodingParams(int scalerType, int gammaType, GammaCodingParams& params) {
  const Layout kLayout = LayoutOf(gammaType);
  if (kLayout == Layout::kNone || (scalerType != 0 && scalerType != 1)) return false;
  if (kLayout == Layout::kBreakpoint) {
    // packedSize is exactly what EncodeGamma writes: 101 and 197 bytes here, and 411 and 2182
    // below, the latter being 1091 two-byte words.
    params = scalerType == 0 ? GammaCodingParams{65, 101, 16, 30} : GammaCodingParams{129, 197, 16, 110};
  } else {
    params = scalerType == 0 ? GammaCodingParams{268, 411, 16, 29} : GammaCodingParams{1091, 2182, 16, 118};
  }
  return true;
}

int GetGammaStep(int scalerType, int gammaType, int& points) {
  GammaCodingParams params;
  if (!GetGammaCodingParams(scalerType, gammaType, params)) return -1;
  points = params.points;
  return 0;
}

int EncodeGamma(int scalerType, int gammaType, const std::function<double(double)>& kCurve,
                std::vector<std::uint8_t>& bytes) {
  const Layout kLayout = LayoutOf(gammaType);
  // Checked before bytes is cleared, so a rejected kind or an empty curve leaves the caller's
  // bytes alone.
  if (kLayout == Layout::kNone || !kCurve) return -1;
  bytes.clear();
  // An unsupported scaler type returns 0 with empty bytes here, where GetGammaCodingParams reports
  // false.
  if (scalerType != 0 && scalerType != 1) return 0;
  if (kLayout == Layout::kBreakpoint) {
    EncodeBreakpoint(scalerType, kCurve, bytes);
  } else {
    EncodeSegment(scalerType, kCurve, bytes);
  }
  return 0;
}

int DecodeGamma(int scalerType, int gammaType, const std::vector<std::uint8_t>& kBytes, std::vector<double>& levels) {
  const Layout kLayout = LayoutOf(gammaType);
  if (kLayout == Layout::kNone) return -1;
  levels.clear();
  if (kBytes.size() < 4) return -1;
  if (scalerType != 0 && scalerType != 1) return 0;
  if (kLayout == Layout::kBreakpoint) {
    DecodeBreakpoint(scalerType, kBytes, levels);
  } else {
    DecodeSegment(scalerType, kBytes, levels);
  }
  return 0;
}

// Keeps 10 bits of each code. a goes in byte 0's low six bits and byte 1's high nibble; b goes in
// byte 1's low two bits and byte 2. Example: a = 1023, b = 513 give 0x3F, 0xF2, 0x01.
void PackTriple(int a, int b, std::uint8_t* pOut) {
  pOut[0] = static_cast<std::uint8_t>((a >> 4) & 0x3F);
  pOut[1] = static_cast<std::uint8_t>(((a & 0x0F) << 4) | ((b >> 8) & 0x03));
  pOut[2] = static_cast<std::uint8_t>(b & 0xFF);
}

void ReadTriple(const std::uint8_t* kIn, int& a, int& b) {
  a = ((kIn[0] & 0x3F) << 4) | (kIn[1] >> 4);
  b = ((kIn[1] & 0x03) << 8) | kIn[2];
}

// Same arrangement with 12 bits each. Example: a = 4095, b = 0x123 give 0xFF, 0xF1, 0x23.
void PackWideTriple(int a, int b, std::uint8_t* pOut) {
  pOut[0] = static_cast<std::uint8_t>((a >> 4) & 0xFF);
  pOut[1] = static_cast<std::uint8_t>(((a & 0x0F) << 4) | ((b >> 8) & 0x0F));
  pOut[2] = static_cast<std::uint8_t>(b & 0xFF);
}

void ReadWideTriple(const std::uint8_t* kIn, int& a, int& b) {
  a = (kIn[0] << 4) | (kIn[1] >> 4);
  b = ((kIn[1] & 0x0F) << 8) | kIn[2];
}

const std::vector<std::uint32_t>& SegmentLevels(int scalerType) {
  return scalerType == 0 ? kSegmentLevels0 : kSegmentLevels1;
}

}  // namespace hubcourier
