/*
 * Tests parsing and serializing of a desk description in JSON: monitors, hubs, scalers and the
 * journal path. Fields the parser does not use must also survive a round trip through Serialize
 * and Parse. Further tests check how a firmware level is packed into one VCP value, a list of
 * inputs that Parse must refuse without touching the target desk, and the HexBytes helper that
 * converts hex text to bytes and back.
 */
#include "desk/Desk.h"
#include "desk/HexBytes.h"

#include <gtest/gtest.h>

namespace {

using simdesk::Desk;
using simdesk::DeskMonitor;

// Monitor a gives its EDID as fields and its firmware as a version and a letter, while monitor b
// gives raw EDID as hex. The hubs, the scalers and the note field supply data that must be kept
// across a round trip.
const char* const kDesk = R"desk({
  "version": 1,
  "journal": "j.log",
  "hubs": [{"id": "hub1", "firmware": "1.02"}],
  "scalers": [{"id": "s1", "monitor": "a", "flashImage": "s1.bin", "busy": true}],
  "monitors": [
    {"id": "a", "display": 2, "position": [10, 20], "resolution": [2560, 1440],
     "refreshRate": 59.95, "note": "kept",
     "edid": {"vendor": "LMR", "model": "ZE5391", "serial": "S1", "productCode": 4660},
     "firmware": {"version": 18, "letter": "A"},
     "vcp": {"0x10": {"current": 50, "maximum": 100}, "12": {"current": 7, "maximum": 9}},
     "capabilities": "(prot(monitor))",
     "faults": {"vcpReadFailures": 2}},
    {"id": "b", "edid": "00ffffffffffff00"}
  ]
})desk";

TEST(DeskTest, ReadsMonitorsAndKeepsWhatItDoesNotKnow) {
  Desk desk;
  std::string error;
  ASSERT_TRUE(Desk::Parse(kDesk, desk, &error)) << error;
  ASSERT_EQ(desk.monitors.size(), 2u);
  const DeskMonitor& a = desk.monitors[0];
  EXPECT_EQ(a.display, 2);
  EXPECT_EQ(a.positionY, 20);
  EXPECT_EQ(a.edid.size(), 128u);
  // The id is the vendor plus the product code in hex: 4660 is 0x1234, which gives "LMR1234".
  EXPECT_EQ(a.HardwareId(), "LMR1234");
  // The firmware field becomes VCP code 0xC9, with letter 'A' in bits 16 to 23 and version 18 in
  // bits 8 to 15.
  EXPECT_EQ(a.vcp.at(0xC9).current, (uint32_t('A') << 16) | (18u << 8));
  // VCP keys are read as hex with or without the 0x prefix, so "12" is code 0x12.
  EXPECT_EQ(a.vcp.at(0x12).maximum, 9u);
  EXPECT_EQ(a.faults.vcpReadFailures, 2);
  // The hex string's 16 digits give 8 bytes, and with that EDID, HardwareId returns
  // "Default_Monitor".
  EXPECT_EQ(desk.monitors[1].edid.size(), 8u);
  EXPECT_EQ(desk.monitors[1].HardwareId(), "Default_Monitor");
  ASSERT_EQ(desk.scalers.size(), 1u);
  EXPECT_EQ(desk.scalers[0].flashImage, "s1.bin");

  // Parsing the serialized text again must keep fields the parser does not model, such as note,
  // along with the built EDID bytes.
  Desk again;
  ASSERT_TRUE(Desk::Parse(desk.Serialize(), again, &error)) << error;
  const nlohmann::json written = again.ToJson();
  EXPECT_EQ(written.at("hubs").at(0).at("firmware"), "1.02");
  EXPECT_EQ(written.at("scalers").at(0).at("busy"), true);
  EXPECT_EQ(written.at("monitors").at(0).at("note"), "kept");
  EXPECT_EQ(again.monitors[0].edid, a.edid);
  EXPECT_EQ(again.monitors[0].vcp.at(0xC9).current, a.vcp.at(0xC9).current);
  EXPECT_EQ(again.journal, "j.log");
}

TEST(DeskTest, EdidBuiltFromFieldsKeepsItsTimingWhenTheDisplayRotates) {
  Desk desk;
  ASSERT_TRUE(Desk::Parse(kDesk, desk, nullptr));
  // Swapping width and height after parsing must not change the EDID bytes written back, so a
  // rotated display keeps the timing it was built with.
  desk.monitors[0].resolutionX = 1440;
  desk.monitors[0].resolutionY = 2560;
  Desk again;
  ASSERT_TRUE(Desk::Parse(desk.Serialize(), again, nullptr));
  EXPECT_EQ(again.monitors[0].edid, desk.monitors[0].edid);
}

TEST(DeskTest, FirmwareLevelPacking) {
  // 0x12 with 'V' (0x56) gives 0x561200; without a letter, the level is just the version shifted
  // up 8 bits.
  EXPECT_EQ(DeskMonitor::FirmwareLevelValue(42), 42u << 8);
  EXPECT_EQ(DeskMonitor::FirmwareLevelValue(0x12, 'V'), 0x561200u);
}

class DeskRefusal : public ::testing::TestWithParam<const char*> {};

// A refused parse must fill error and leave the target desk as it was, which the journal field
// staying "untouched" shows.
TEST_P(DeskRefusal, SaysWhatIsWrong) {
  Desk desk;
  desk.journal = "untouched";
  std::string error;
  EXPECT_FALSE(Desk::Parse(GetParam(), desk, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(desk.journal, "untouched");
}

// Refused inputs: bad JSON, a wrong root or version, duplicate ids, VCP codes above one byte or
// not in hex, EDID of the wrong type or with out-of-range fields, negative or oversized numbers
// (4294967296 is 2^32, one past the uint32 range), a short array, a wrong type and a two-character
// firmware letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeskRefusal,
    ::testing::Values(
        "{", "[]", R"({"version": 2})", R"({"monitors": {}})",
        R"({"monitors": [{"id": "a"}, {"id": "a"}]})",
        R"({"monitors": [{"vcp": {"0x123": {"current": 1}}}]})",
        R"({"monitors": [{"vcp": {"zz": {"current": 1}}}]})",
        R"({"monitors": [{"edid": "0g"}]})", R"({"monitors": [{"edid": 5}]})",
        R"({"monitors": [{"edid": {"vendor": "lm"}}]})",
        R"({"monitors": [{"edid": {"productCode": 70000}}]})",
        R"({"monitors": [{"orientation": 4}]})", R"({"monitors": [{"refreshRate": -1}]})",
        R"({"monitors": [{"vcp": {"0x10": {"current": -1}}}]})",
        R"({"monitors": [{"vcp": {"0x10": {"maximum": 4294967296}}}]})", R"({"monitors": [{"resolution": [1920]}]})",
        R"({"monitors": [{"display": "one"}]})", R"({"panel": {"ac": 300}})",
        R"({"monitors": [{"firmware": {"version": 1, "letter": "AB"}}]})"));

TEST(HexBytesTest, ParsesSeparatedPairsAndRefusesBrokenText) {
  std::vector<uint8_t> bytes;
  // Space, colon and newline may separate pairs, and case does not matter; Format writes lowercase
  // pairs with no separators.
  ASSERT_TRUE(simdesk::HexBytes::Parse("00 ff:A5\n10", bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0xFF, 0xA5, 0x10}));
  EXPECT_EQ(simdesk::HexBytes::Format(bytes), "00ffa510");
  // Refused: a lone digit, a pair split by a space, non-hex letters and a trailing odd digit.
  for (const char* bad : {"0", "0 0", "xy", "00 1"}) {
    EXPECT_FALSE(simdesk::HexBytes::Parse(bad, bytes)) << bad;
  }
  // The refused calls leave bytes holding the four entries from the last good parse.
  EXPECT_EQ(bytes.size(), 4u);
}

}  // namespace
