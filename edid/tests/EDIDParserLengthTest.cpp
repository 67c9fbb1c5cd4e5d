// Every field is decoded only when the bytes reach it, and otherwise keeps the value it had:
// each short prefix of a block is decoded by a new object and by one that decoded another
// full block before.

#include "edid/EDIDParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EdidSamples.h"
#include "text/TextConvert.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Text(const std::wstring& kValue) { return platform::WideToUtf8(kValue); }
template <typename T>
std::string Text(T value) {
  std::ostringstream out;
  out.precision(17);
  out << value;
  return out.str();
}
std::string Text(PreferTimingMode::StereoViewingSupport value) {
  return Text(static_cast<int>(value));
}
std::string Text(const PreferTimingMode::SyncSignal& kValue) {
  std::ostringstream out;
  out << kValue.syncKind << ',' << kValue.compositeForm << ',' << kValue.serrations << ','
      << kValue.syncOnRGBOrVerticalPolarity << ',' << kValue.horizontalPolarity;
  return out.str();
}

struct FieldCase {
  const char* name;
  int after;  // the field is decoded when the vector holds more than this many bytes
  std::function<std::string(const EDIDParser&)> read;
  std::string zero;  // the getter type's empty or zero value
};

void PrintTo(const FieldCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

#define FIELD(getter, after)                                                        \
  FieldCase {                                                                       \
    #getter, after, [](const EDIDParser& kParser) { return Text(kParser.getter()); }, \
        Text(decltype(std::declval<EDIDParser>().getter()){})                       \
  }

class ShortInputTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ShortInputTest, FieldIsDecodedOnlyWhenReachedAndKeptOtherwise) {
  const FieldCase& field = GetParam();
  const Bytes before = edid_test::SampleA();
  const Bytes block = edid_test::SampleB();
  const EDIDParser empty;
  EDIDParser full;
  full.SetRaw(block);
  EDIDParser fullBefore;
  fullBefore.SetRaw(before);
  const std::string kEmpty = field.read(empty);
  const std::string kDecoded = field.read(full);
  const std::string kBefore = field.read(fullBefore);
  // A new object holds empty texts and zero in every number.
  EXPECT_EQ(kEmpty, field.zero);
  // The samples must tell the three outcomes apart for this check to mean anything.
  ASSERT_NE(kDecoded, kBefore);
  ASSERT_NE(kDecoded, kEmpty);

  for (size_t n = 0; n <= block.size(); ++n) {
    SCOPED_TRACE("length " + std::to_string(n));
    const Bytes prefix(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
    const bool reached = static_cast<int>(n) > field.after;

    EDIDParser fresh;
    fresh.SetRaw(prefix);
    EXPECT_EQ(fresh.GetRaw(), prefix);
    EXPECT_EQ(field.read(fresh), reached ? kDecoded : kEmpty) << "new object";

    EDIDParser reused;
    reused.SetRaw(before);
    reused.SetRaw(prefix);
    EXPECT_EQ(reused.GetRaw(), prefix);
    EXPECT_EQ(field.read(reused), reached ? kDecoded : kBefore) << "after a full block";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ShortInputTest,
    ::testing::Values(
        FIELD(GetVenderCode, 9), FIELD(GetRawVenderCode, 9), FIELD(GetProductCode, 11),
        FIELD(GetRawProductCode, 11), FIELD(GetIDSerialNumber, 15),
        FIELD(GetWeekOfManufacture, 16), FIELD(GetYearOfManufacture, 17),
        FIELD(GetEDIDVersion, 18), FIELD(GetEDIDRevision, 19),
        FIELD(GetHorizentalScreenSize, 21), FIELD(GetVerticalScreenSize, 22),
        FIELD(GetGamma, 23), FIELD(GetRed_x, 27), FIELD(GetRed_y, 28), FIELD(GetGreen_x, 29),
        FIELD(GetGreen_y, 30), FIELD(GetBlue_x, 31), FIELD(GetBlue_y, 32),
        FIELD(GetWhite_x, 33), FIELD(GetWhite_y, 34), FIELD(GetPixelClock, 55),
        FIELD(GetHorizentalAddressableVideo, 58), FIELD(GetVerticalAddressableVideo, 61),
        FIELD(GetHorizentalFrontPorch, 62), FIELD(GetHorizentalSyncPulseWidth, 63),
        FIELD(GetVerticalFrontPorch, 64), FIELD(GetVerticalSyncPulseWidth, 65),
        FIELD(GetHorizentalAddressableImageSize, 68), FIELD(GetHorizentalBorderSize, 69),
        FIELD(GetVerticalBorderSize, 70), FIELD(GetIsInterlacedTimingVideo, 71),
        FIELD(GetIsStereoVideo, 71), FIELD(GetSyncSignal, 71),
        // Taken from the stored first descriptor, which needs more than 72 bytes.
        FIELD(GetResolutionX, 72), FIELD(GetResolutionY, 72),
        // 127 bytes decode both texts; 126 decode neither.
        FIELD(GetSN, 126), FIELD(GetModelName, 126)),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
