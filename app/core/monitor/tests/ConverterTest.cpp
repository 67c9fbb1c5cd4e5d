/*
 * Table-driven GoogleTest checks of the two converters. One turns a raw firmware-level reading
 * plus an EDID model name into a version text; the other drops the Series word from EDID names.
 * Each table row is one test parameter. The PrintTo overloads make a failing row show its model
 * and raw hex value, or its quoted name, instead of raw bytes.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "CMonitorFirmwareVersionConverter.h"
#include "CMonitorModelNameConverter.h"

namespace {

// One firmware row, per the table below. Raw holds a letter in bits 16 to 23 and the version in
// bits 8 to 15: 0x410C00 gives letter A and version 12, so A012. The low byte plays no part, so
// 0x00FF still reads as version 0 and shows "-".
struct FirmwareCase {
  int raw;
  const char* model;
  const char* expected;
};

void PrintTo(const FirmwareCase& kCase, std::ostream* out) {
  *out << kCase.model << " 0x" << std::hex << kCase.raw;
}

class FirmwareVersionTest : public ::testing::TestWithParam<FirmwareCase> {};

TEST_P(FirmwareVersionTest, GivesTheVersionText) {
  CMonitorFirmwareVersionConverter converter;
  const FirmwareCase kCase = GetParam();
  // Converting back to std::string makes EXPECT_EQ compare text with the const char* expectation,
  // not pointers.
  EXPECT_EQ(converter.getFirmwareVersionString(kCase.raw, QString::fromUtf8(kCase.model)).toStdString(),
            kCase.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirmwareVersionTest,
    ::testing::Values(
        FirmwareCase{0x2A00, "ZD1234", "M042"},
        FirmwareCase{0x2A00, "ZD5017", "V042"},
        FirmwareCase{0x2A00, "zd5017", "V042"},          // the V list ignores case
        FirmwareCase{0x2A00, "ZE7019-4K", "V042"},
        FirmwareCase{0x410C00, "ZD1234", "A012"},        // letter byte replaces the default
        FirmwareCase{0x410C00, "ZD5017", "A012"},        // and the V list's letter
        FirmwareCase{0x1200, "ZE5391", "M012"},          // BCD version byte
        FirmwareCase{0x9900, "ZE5391", "M099"},
        FirmwareCase{0x1200, "ze5391", "M018"},          // BCD only for the exact name
        FirmwareCase{0x2A00, "ZA836", "-"},              // no-firmware list
        FirmwareCase{0x2A00, "za836qc", "-"},
        FirmwareCase{0, "ZA836", "-"},
        FirmwareCase{0, "ZD1234", "-"},                  // nothing read
        FirmwareCase{0x00FF, "ZD1234", "-"},             // version byte 0
        FirmwareCase{0x4100FF, "ZD1234", "-"},           // version byte 0 despite a letter
        FirmwareCase{0xFF00, "ZD1234", "M255"},          // three digits, never cut
        FirmwareCase{0x0100, "ZD6092a", "V001"},
        FirmwareCase{0x0100, "ZD6092A", "V001"}));

struct ModelNameCase {
  const char* edidName;
  const char* expected;
};

void PrintTo(const ModelNameCase& kCase, std::ostream* out) { *out << '"' << kCase.edidName << '"'; }

class ModelNameTest : public ::testing::TestWithParam<ModelNameCase> {};

TEST_P(ModelNameTest, DropsTheSeriesSuffix) {
  CMonitorModelNameConverter converter;
  EXPECT_EQ(converter.getModelName(QString::fromUtf8(GetParam().edidName)).toStdString(),
            GetParam().expected);
}

// Series is dropped in any letter case wherever it stands apart after a space, and that space goes
// with it. ZD2290Series stays whole, and an empty name stays empty.
INSTANTIATE_TEST_SUITE_P(Table, ModelNameTest,
                         ::testing::Values(ModelNameCase{"ZD2290 Series", "ZD2290"},
                                           ModelNameCase{"ZD2290 SERIES", "ZD2290"},
                                           ModelNameCase{"ZE5391 series X", "ZE5391 X"},
                                           ModelNameCase{"A Series B Series", "A B"},
                                           ModelNameCase{"ZD2290Series", "ZD2290Series"},
                                           ModelNameCase{"ZD2290", "ZD2290"},
                                           ModelNameCase{"", ""}));

}  // namespace
