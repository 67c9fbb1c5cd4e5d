// The exported class's monitor commands and codec methods through the real Hubwarden program
// on a private desk: each method reaches the desk scaler and brings its answer back.

#include <gtest/gtest.h>

#include "CalendarTime.h"
#include "ServiceDesk.h"
#include "desk/DeskFile.h"
#include "hubcourier/Hubcourier.h"

namespace {

using portcouriertest::ServiceDesk;
using H = Hubcourier;
using Bytes = std::vector<std::uint8_t>;

// Each test builds a desk with one hub and one monitor. The monitor's scaler holds canned answers,
// so every query in the test has data to return.
class CommandsEndToEndTest : public ::testing::Test {
 protected:
  CommandsEndToEndTest() : mDesk("Hubwarden") {}

  void SetUp() override {
    mDesk.Builder().AddHub("hub1", 11, "2817", "2109", 1, 2);
    mDesk.Builder().AddHubMonitor("left", "hub1", "ZD5017", "s1", "s1.bin", "LEFT00000001");
    // The store maps a sub-command byte to the data the desk scaler answers with. The fifth byte
    // of 0x01, here 9, is the mode GetCurrentUserColorMode hands back. Eighteen zero bytes under
    // 0x04 read back as the identity matrix. The single byte 1 under 0x74 is the uniformity state.
    auto& store = mDesk.Builder().GetDesk().scalers.front().commands;
    store[0x01] = {1, 2, 3, 4, 9};
    store[0x04] = Bytes(18, 0);
    store[0x74] = {1};
    store[0x22] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    // The texts are zero-padded to the lengths the identity queries read: 12, 20 and 18 bytes.
    store[0x42] = Text("ZD5017", 12);
    store[0x43] = Text("PNL270", 20);
    store[0x44] = Text("FW 2.0", 18);
    mDesk.Write();
    mDisplay.serialNumber = L"LEFT00000001";
  }

  // Cuts or pads with zeros to exactly size bytes; "ZD5017" at 12 gives six letters followed by
  // six zeros.
  static Bytes Text(const std::string& kText, std::size_t size) {
    Bytes bytes(kText.begin(), kText.end());
    bytes.resize(size, 0);
    return bytes;
  }

  // Changes one stored answer in the desk file under its lock while the service runs, so a later
  // query sees it. ASSERT_TRUE here returns from this helper only, so the test body goes on.
  void Store(std::uint8_t sub, const Bytes& kData) {
    std::string error;
    ASSERT_TRUE(simdesk::DeskFile(mDesk.DeskPath())
                    .Update(
                        [&](simdesk::Desk& desk, std::vector<std::string>&) {
                          desk.scalers.front().commands[sub] = kData;
                          return true;
                        },
                        &error))
        << error;
  }

  ServiceDesk mDesk;
  H::DisplayEDIDInfo mDisplay;
};

TEST_F(CommandsEndToEndTest, EveryMethodReachesTheScalerThroughTheService) {
  Hubcourier client;
  H::UserColorMode mode = H::UserColorMode(0);
  // The mode comes from the fifth byte of 0x01's stored answer, 9.
  ASSERT_EQ(client.GetCurrentUserColorMode(mDisplay, mode), 0);
  EXPECT_EQ(mode, 9);
  mode = H::UserColorMode(2);
  EXPECT_EQ(client.SetCurrentUserColorMode(mDisplay, mode), 0);
  H::SetupCalibrationData data = H::SetupCalibrationData(1);
  EXPECT_EQ(client.SetupUserCalibrationData(mDisplay, data), 0);

  // Gamma: codec methods, then a table stored in the monitor read back and one written.
  H::ScalerType scaler = H::ScalerType0;
  H::GammaType kind = H::Gamma2;
  int points = 0;
  // Gamma2 on ScalerType0 has 65 points. The levels j/64 run from 0 to 1 and pack into 101 bytes.
  ASSERT_EQ(client.GetGammaStep(scaler, kind, points), 0);
  EXPECT_EQ(points, 65);
  std::vector<double> levels;
  for (int j = 0; j < points; ++j) levels.push_back(j / 64.0);
  std::vector<unsigned char> packed;
  ASSERT_EQ(client.EncodeDoubleGammaToCharGamma(scaler, kind, levels, packed), 0);
  ASSERT_EQ(packed.size(), 101u);
  std::vector<double> decoded;
  ASSERT_EQ(client.DecodeCharGammaToDoubleGamma(scaler, kind, packed, decoded), 0);
  ASSERT_EQ(decoded.size(), 65u);
  // The packed table becomes the scaler's stored answer, so the read must decode to exactly what
  // the codec decoded.
  Store(0x03, Bytes(packed.begin(), packed.end()));
  H::GammaGetColorType getColor = H::GammaGetColorType(1);
  std::vector<double> read;
  ASSERT_EQ(client.GetUserCalibrationGamma(mDisplay, scaler, getColor, kind, read), 0);
  EXPECT_EQ(read, decoded);
  H::GammaSetColorType setColor = H::GammaSetColorType(1);
  EXPECT_EQ(client.SetUserCalibrationGamma(mDisplay, scaler, setColor, kind, [](double x) { return x; }), 0);

  // Matrices: the user matrix stored as identity, the preset matrix written and read back.
  H::Matrix matrix;
  // The eighteen zero bytes stored under 0x04 read back as the identity matrix.
  ASSERT_EQ(client.GetUserCalibrationMatrix(mDisplay, mode, scaler, matrix), 0);
  EXPECT_EQ(matrix, (H::Matrix{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  H::Matrix user = {{1.25, 0, 0}, {0, 1, 0}, {0, 0, 0.75}};
  EXPECT_EQ(client.SetUserCalibrationMatrix(mDisplay, mode, scaler, user), 0);
  H::Matrix preset = {{3.0, 0.5, 0}, {0, 1, -2.0}, {0, 0, 1}};
  // The matrix read back equals the one written, so the desk keeps a written matrix for later
  // reads.
  ASSERT_EQ(client.SetPresetColorAdditionalMatrix(mDisplay, scaler, preset), 0);
  ASSERT_EQ(client.GetPresetColorAdditionalMatrix(mDisplay, scaler, matrix), 0);
  EXPECT_EQ(matrix, preset);
  bool enabled = true;
  ASSERT_EQ(client.SetPresetColorAdditionalMatrixStatus(mDisplay, enabled), 0);
  enabled = false;
  // enabled is cleared before the read, so true can only come from the answer.
  ASSERT_EQ(client.GetPresetColorAdditionalMatrixStatus(mDisplay, enabled), 0);
  EXPECT_TRUE(enabled);
  std::vector<unsigned char> panel;
  ASSERT_EQ(client.GetPanelDefaultMatrix(mDisplay, panel), 0);
  EXPECT_EQ(panel, (std::vector<unsigned char>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));

  H::RgbPatternMode pattern = H::RgbPatternMode(1);
  EXPECT_EQ(client.SetupRgbPattern(mDisplay, pattern, 1023, 512, 0), 0);
  tm time = hubcouriertest::CalendarTime(2024, 3, 5, 14, 7);
  ASSERT_EQ(client.SetCalibrationTime(mDisplay, mode, time), 0);
  tm back{};
  ASSERT_EQ(client.GetCalibrationTime(mDisplay, mode, back), 0);
  // mktime normalises both records the same way. CalendarTime's seconds default to 0.
  EXPECT_EQ(std::mktime(&back), std::mktime(&time));

  // Uniformity.
  H::UserCalibrationUniformity state = H::UserCalibrationUniformity(0);
  ASSERT_EQ(client.GetUserCalibrationUniformity(mDisplay, mode, state), 0);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(client.SetUserCalibrationUniformity(mDisplay, mode, state), 0);
  EXPECT_EQ(client.ClearUserCalibrationUniformityData(mDisplay, mode), 0);
  std::vector<double> a(3, 1.0);
  std::vector<double> b(3, 0.5);
  std::vector<double> c(2, 0.0);
  // c has two points against three in a and b, so the call is refused with -1. One more point
  // makes the lengths agree and the call succeeds.
  EXPECT_EQ(client.SetupUserCalibrationUniformityData(mDisplay, mode, a, b, c), -1);
  c.push_back(0.0);
  EXPECT_EQ(client.SetupUserCalibrationUniformityData(mDisplay, mode, a, b, c), 0);
  EXPECT_EQ(client.SaveUserCalibrationUniformityData(mDisplay), 0);

  // Identity texts and the EDID of the current input.
  std::wstring text;
  // No answer is stored under 0x41, yet the serial comes back. It is the serial given to
  // AddHubMonitor.
  ASSERT_EQ(client.CustomizedCommandsGetMonitorSN(mDisplay, text), 0);
  EXPECT_EQ(text, L"LEFT00000001");
  ASSERT_EQ(client.CustomizedCommandsGetMonitorName(mDisplay, text), 0);
  EXPECT_EQ(text, L"ZD5017");
  ASSERT_EQ(client.CustomizedCommandsGetMonitorPanelName(mDisplay, text), 0);
  EXPECT_EQ(text, L"PNL270");
  ASSERT_EQ(client.CustomizedCommandsGetMonitorFwInfo(mDisplay, text), 0);
  EXPECT_EQ(text, L"FW 2.0");
  std::vector<unsigned char> edid;
  ASSERT_EQ(client.CustomizedCommandsGetCurrentSourceEDID(mDisplay, edid), 0);
  // The desk's own 128-byte EDID record for the monitor is compared byte for byte with what the
  // client read.
  const std::vector<std::uint8_t> kDeskEdid = mDesk.Load().monitors.front().edid;
  ASSERT_EQ(kDeskEdid.size(), 128u);
  EXPECT_EQ(std::vector<std::uint8_t>(edid.begin(), edid.end()), kDeskEdid);
}

}  // namespace
