// Real monitors' EDIDs checked against the reference decoding stored beside each blob.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ReferenceDecoding.h"
#include "edid/EDIDParser.h"
#include "text/TextConvert.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = ORBIS_EDID_CORPUS_DIR;

std::vector<std::string> BlobNames() {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(kCorpus, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".bin") names.push_back(it->path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const fs::path& kPath) {
  std::ifstream in(kPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing or empty corpus is a failure, never a silent pass.
TEST(EDIDCorpusTest, CorpusHoldsBlobsWithTheirDecodings) {
  ASSERT_TRUE(fs::is_directory(kCorpus)) << "EDID corpus not found: " << kCorpus;
  const std::vector<std::string> names = BlobNames();
  EXPECT_FALSE(names.empty()) << "no .bin file in " << kCorpus;
  for (const std::string& kName : names) {
    EXPECT_TRUE(fs::is_regular_file(kCorpus / (kName + ".txt"))) << kName;
  }
}

class EDIDCorpusBlobTest : public ::testing::TestWithParam<std::string> {};

// The decoder keeps its own rules where they differ from the reference decoding: gamma is
// read on a 2.54/256 scale and rounded to one decimal (so it is compared within 0.075),
// and stereo is the interlace bit (not compared).
TEST_P(EDIDCorpusBlobTest, MatchesReferenceDecoding) {
  const std::string bytes = ReadFile(kCorpus / (GetParam() + ".bin"));
  ASSERT_GE(bytes.size(), 128u);
  edid_test::ReferenceDecoding expected;
  std::string error;
  ASSERT_TRUE(edid_test::ParseReferenceDecoding(ReadFile(kCorpus / (GetParam() + ".txt")),
                                                expected, error))
      << error;

  EDIDParser parser;
  parser.SetRaw(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));

  EXPECT_EQ(platform::WideToUtf8(parser.GetVenderCode()), expected.manufacturer);
  EXPECT_EQ(parser.GetRawProductCode(), expected.product);
  EXPECT_EQ(static_cast<std::uint32_t>(parser.GetIDSerialNumber()), expected.serial);
  EXPECT_EQ(parser.GetWeekOfManufacture(), std::to_wstring(expected.week));
  EXPECT_EQ(parser.GetYearOfManufacture(), std::to_wstring(expected.year));
  EXPECT_EQ(parser.GetEDIDVersion(), std::to_wstring(expected.version));
  EXPECT_EQ(parser.GetEDIDRevision(), std::to_wstring(expected.revision));
  EXPECT_NEAR(parser.GetGamma(), expected.gamma.value_or(0.0), 0.075);

  const double chromaticity[] = {parser.GetRed_x(),   parser.GetRed_y(),  parser.GetGreen_x(),
                                 parser.GetGreen_y(), parser.GetBlue_x(), parser.GetBlue_y(),
                                 parser.GetWhite_x(), parser.GetWhite_y()};
  // The reference prints four decimals; one step of the 10-bit value is about 0.001.
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(chromaticity[i], expected.chromaticity[i], 0.0001) << "coordinate " << i;
  }

  // The first detailed timing is the preferred timing only when descriptor 1 is a timing.
  const bool firstIsTiming = bytes[54] != 0 || bytes[55] != 0;
  ASSERT_EQ(firstIsTiming, expected.pixelClockMHz.has_value());
  if (firstIsTiming) {
    EXPECT_NEAR(parser.GetPixelClock(), *expected.pixelClockMHz, 1e-6);
    EXPECT_EQ(parser.GetHorizentalAddressableVideo(), expected.horizontalActive);
    EXPECT_EQ(parser.GetVerticalAddressableVideo(), expected.verticalActive);
    EXPECT_EQ(parser.GetResolutionX(), static_cast<std::uint64_t>(expected.horizontalActive));
    EXPECT_EQ(parser.GetResolutionY(), static_cast<std::uint64_t>(expected.verticalActive));
    if (expected.horizontalImageMm) {
      EXPECT_EQ(parser.GetHorizentalAddressableImageSize(), *expected.horizontalImageMm);
    }
  }

  EXPECT_EQ(platform::WideToUtf8(parser.GetSN()),
            expected.serialText.value_or(""));
  EXPECT_EQ(platform::WideToUtf8(parser.GetModelName()),
            expected.nameText.value_or(""));
}

std::string TestName(const ::testing::TestParamInfo<std::string>& kInfo) {
  std::string name = kInfo.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, EDIDCorpusBlobTest, ::testing::ValuesIn(BlobNames()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EDIDCorpusBlobTest);

}  // namespace
