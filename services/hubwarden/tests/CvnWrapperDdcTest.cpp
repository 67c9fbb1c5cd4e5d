// DDC/CI over the hub's I2C, the serial-number request, the raw transfers and the
// firmware writes of the hub wrapper, against a scripted hub.

#include <gtest/gtest.h>

#include "FakeChipgate.h"
#include "HubwardenTestSupport.h"
#include "ScalerReplies.h"
#include "clock/FakeClock.h"
#include "hubwarden/CvnWrapper.h"

namespace hubwarden::test {
namespace {

// A started wrapper over one listed hub.
struct Hub {
  // Members are destroyed in reverse order, so the wrapper goes first, before the fake and clock
  // it was built on, and the log capture outlives all of them.
  LogCapture log;
  FakeChipgate fake;
  platform::FakeClock clock;
  std::unique_ptr<CvnWrapper> wrapper;

  // The wrapper is built on first use with one listed device, Record(9, 2), and GetDeviceNum runs
  // once here; index 0 names that record in every test, and index 1 is out of range.
  CvnWrapper& Wrapper() {
    if (!wrapper) {
      fake.devices = {Record(9, 2)};
      wrapper = std::make_unique<CvnWrapper>(fake.Loader(), clock);
      wrapper->GetDeviceNum();
    }
    return *wrapper;
  }
  // Every operation closes what it opened.
  void ExpectBracketClosed() const {
    // Equal counts of OpenHub and CloseDev show that every open was matched by a close, including
    // on the failure paths.
    EXPECT_EQ(fake.CountCalls("OpenHub"), fake.CountCalls("CloseDev"));
  }
};

struct GetVcpCase {
  const char* name;
  Bytes reply;
  int result;
  const char* line;
};
void PrintTo(const GetVcpCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class GetVcp : public ::testing::TestWithParam<GetVcpCase> {};

TEST_P(GetVcp, ChecksTheReply) {
  Hub hub;
  hub.fake.reply = [&](const Bytes&, std::size_t) { return GetParam().reply; };
  // The -7 sentinels show that a rejected reply leaves both outputs untouched.
  int current = -7;
  int maximum = -7;
  EXPECT_EQ(hub.Wrapper().GetVCP(0, 0x10, current, maximum), GetParam().result);
  ASSERT_EQ(hub.fake.Writes().size(), 1u);
  EXPECT_EQ(hub.fake.Writes()[0], (Bytes{0x82, 0x01, 0x10, 0x92}));
  // Whatever the reply, there is exactly one write and one 100 ms wait before the read.
  EXPECT_EQ(hub.clock.Sleeps(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(100)});
  if (GetParam().result == 0) {
    EXPECT_EQ(current, 0x0032);
    EXPECT_EQ(maximum, 0x0064);
  } else {
    EXPECT_EQ(current, -7);
    EXPECT_EQ(maximum, -7);
  }
  EXPECT_TRUE(hub.log.Has(GetParam().line));
  hub.ExpectBracketClosed();
}

// Returns a copy of bytes with one position overwritten, which spoils a valid reply in one place.
Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// Only the busy reply, byte 1 set to 0x80, gives -2; a wrong result code, VCP code or checksum
// gives -1 with its own log line. The Valid line shows current and maximum printed as four hex
// digits.
INSTANTIATE_TEST_SUITE_P(
    Replies, GetVcp,
    ::testing::Values(
        GetVcpCase{"Valid", VcpReply(0x10, 0x64, 0x32), 0, "[CvnWrapper GetVCP] current = 0x0032 , maximum = 0x0064"},
        GetVcpCase{"Busy", WithByte(VcpReply(0x10, 0x64, 0x32), 1, 0x80), -2, "[CvnWrapper GetVCP] m_n_err_scaler_busy"},
        GetVcpCase{"ResultCode", VcpReply(0x10, 0x64, 0x32, 1), -1, "[CvnWrapper GetVCP] Result code is not 0"},
        GetVcpCase{"OtherCode", VcpReply(0x12, 0x64, 0x32), -1, "[CvnWrapper GetVCP] VCP code mismatch"},
        GetVcpCase{"Checksum", WithByte(VcpReply(0x10, 0x64, 0x32), 10, 0), -1, "[CvnWrapper GetVCP] Checksum failed"}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

struct TransferFault {
  const char* name;
  std::function<void(FakeChipgate&)> script;
  const char* line;
};
void PrintTo(const TransferFault& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class GetVcpTransfer : public ::testing::TestWithParam<TransferFault> {};

// Whichever I2C step fails, GetVCP returns -1 and logs both the failing step's line and its own,
// and the hub is still closed.
TEST_P(GetVcpTransfer, FailsWithTheStepsLine) {
  Hub hub;
  GetParam().script(hub.fake);
  int current = 0, maximum = 0;
  EXPECT_EQ(hub.Wrapper().GetVCP(0, 0x10, current, maximum), -1);
  EXPECT_TRUE(hub.log.Has(GetParam().line));
  EXPECT_TRUE(hub.log.Has("[CvnWrapper GetVCP] WriteAndReadI2C failed"));
  hub.ExpectBracketClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GetVcpTransfer,
    ::testing::Values(TransferFault{"Config", [](FakeChipgate& f) { f.i2cConfigResult = 1; },
                                    "[CvnWrapper WriteAndReadI2C] I2CConfig failed"},
                      TransferFault{"Write", [](FakeChipgate& f) { f.i2cWriteResult = 1; },
                                    "[CvnWrapper WriteAndReadI2C] I2CWrite failed"},
                      TransferFault{"Read", [](FakeChipgate& f) { f.i2cReadResult = 1; },
                                    "[CvnWrapper WriteAndReadI2C] I2CRead failed"}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

// Values wider than 16 bits are cut to their low 16 bits, so 0x10032 sends 0x0032. Each call
// configures and writes once, never reads, and waits once.
TEST(SetVcp, SendsCodeAndLow16BitsThenWaits) {
  Hub hub;
  EXPECT_TRUE(hub.Wrapper().SetVCP(0, 0x10, 0x1234));
  EXPECT_TRUE(hub.Wrapper().SetVCP(0, 0x10, 0x10032));
  ASSERT_EQ(hub.fake.Writes().size(), 2u);
  EXPECT_EQ(hub.fake.Writes()[0], (Bytes{0x84, 0x03, 0x10, 0x12, 0x34, 0xB0}));
  EXPECT_EQ(hub.fake.Writes()[1], BuildSetVcpRequest(0x10, 0x32));
  EXPECT_EQ(hub.fake.CountCalls("I2CRead"), 0);
  EXPECT_EQ(hub.fake.CountCalls("I2CConfig 110 1 1"), 2);
  EXPECT_EQ(hub.fake.CountCalls("I2CWrite 81"), 2);
  EXPECT_EQ(hub.clock.Sleeps().size(), 2u);
  hub.ExpectBracketClosed();
}

struct CapabilityCase {
  const char* name;
  std::string text;
  bool ok;
  std::string result;
  std::vector<std::uint16_t> offsets;
};
void PrintTo(const CapabilityCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class Capability : public ::testing::TestWithParam<CapabilityCase> {};

TEST_P(Capability, ReadsFragmentsUntilAShortOne) {
  Hub hub;
  // The reply is built from the offset the request asked for, so the fake serves the fragment at
  // that offset.
  hub.fake.reply = [&](const Bytes& kWrite, std::size_t) {
    return CapabilityReply(RequestedOffset(kWrite), GetParam().text);
  };
  // A failed read leaves the caller's string as it was.
  std::string capabilities = "before";
  EXPECT_EQ(hub.Wrapper().GetCapabilityString(0, capabilities), GetParam().ok);
  EXPECT_EQ(capabilities, GetParam().ok ? GetParam().result : "before");
  std::vector<std::uint16_t> offsets;
  for (const Bytes& kWrite : hub.fake.Writes()) offsets.push_back(RequestedOffset(kWrite));
  EXPECT_EQ(offsets, GetParam().offsets);
  if (!GetParam().ok) {
    EXPECT_TRUE(hub.log.Has("[CvnHubWrapper GetCapabilityString] kErrCheckDataFormatFail"));
  }
  hub.ExpectBracketClosed();
}

// Offsets step by 11: the 22-byte text takes requests at 0, 11 and 22, and the last fragment comes
// back empty and so short. Text after the last closing parenthesis is dropped; text with no
// parenthesis, or no text at all, fails.
INSTANTIATE_TEST_SUITE_P(
    Texts, Capability,
    ::testing::Values(
        CapabilityCase{"TwentyTwoBytes", "(prot(monitor)vcp(10))", true, "(prot(monitor)vcp(10))", {0, 11, 22}},
        CapabilityCase{"Short", "(vcp(10))", true, "(vcp(10))", {0}},
        CapabilityCase{"TrailingBytes", "(vcp(10))xy", true, "(vcp(10))", {0, 11}},
        CapabilityCase{"NoParenthesis", "vcp 10", false, "", {0}},
        CapabilityCase{"Empty", "", false, "", {0}}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

TEST(Capability, BusyAnswerEndsTheRead) {
  Hub hub;
  // A reply whose byte 1 is 0x80 ends the read as a failure before any text is taken.
  hub.fake.reply = [](const Bytes&, std::size_t) { return Bytes{0x6E, 0x80, 0xE3, 0, 0}; };
  std::string capabilities;
  EXPECT_FALSE(hub.Wrapper().GetCapabilityString(0, capabilities));
  EXPECT_TRUE(hub.log.Has("[CvnWrapper GetCapabilityString] Payload length < 0"));
}

TEST(Capability, AWrongEchoedOffsetFails) {
  Hub hub;
  // Every reply claims offset 11 while the first request asks for 0, so the first fragment is
  // refused.
  hub.fake.reply = [](const Bytes&, std::size_t) { return CapabilityReply(11, "(vcp(10))(vcp(10))"); };
  std::string capabilities;
  EXPECT_FALSE(hub.Wrapper().GetCapabilityString(0, capabilities));
  EXPECT_TRUE(hub.log.Has("[CvnWrapper GetCapabilityString] Reply offset mismatch"));
}

TEST(Versions, ScalerFromVcpC9AndHubFromTheHubLibrary) {
  Hub hub;
  hub.fake.reply = [](const Bytes&, std::size_t) { return VcpReply(0xC9, 0x0102, 0x0007); };
  hub.fake.devVersion = 0x0203;
  std::string scaler, hubVersion;
  EXPECT_TRUE(hub.Wrapper().GetScalerVersion(0, scaler));
  EXPECT_TRUE(hub.Wrapper().GetHubVersion(0, hubVersion));
  // Each version prints the high byte, a dot and the low byte. The scaler's current value 0x0007
  // gives 0.7 and its maximum 0x0102 is not used; the hub's 0x0203 gives 2.3.
  EXPECT_EQ(scaler, "0.7");
  EXPECT_EQ(hubVersion, "2.3");
  EXPECT_EQ(hub.fake.Writes()[0], BuildGetVcpRequest(0xC9));
  EXPECT_TRUE(hub.log.Has("[CvnWrapper GetHubVersion] Raw value = 0x0203 , version = 2.3"));
  // After this, a reply for code 0xC8 and a failed version read both fail and leave the earlier
  // strings as they were.
  hub.fake.readDevVersion = false;
  hub.fake.reply = [](const Bytes&, std::size_t) { return VcpReply(0xC8, 0, 0); };
  EXPECT_FALSE(hub.Wrapper().GetScalerVersion(0, scaler));
  EXPECT_FALSE(hub.Wrapper().GetHubVersion(0, hubVersion));
  EXPECT_EQ(scaler, "0.7");
  EXPECT_EQ(hubVersion, "2.3");
  hub.ExpectBracketClosed();
}

// A reply of kSize bytes with kText at kOffset and kFirst as bytes 0 and 1.
Bytes SerialReply(std::size_t size, std::size_t offset, const std::string& kText, Bytes first = {0x6E, 0x90}) {
  Bytes reply(size, 0);
  std::copy(first.begin(), first.end(), reply.begin());
  // Text past the end of the reply is cut off rather than making the reply longer.
  for (std::size_t i = 0; i < kText.size() && offset + i < size; ++i) reply[offset + i] = static_cast<std::uint8_t>(kText[i]);
  return reply;
}

struct SerialCase {
  const char* name;
  // Reply per variant (by read size 17, 15, 19, 18).
  std::function<Bytes(std::size_t size)> reply;
  bool ok;
  std::wstring serial;
  std::size_t requests;
  std::vector<std::string> lines;
};
void PrintTo(const SerialCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class DeviceSn : public ::testing::TestWithParam<SerialCase> {};

TEST_P(DeviceSn, TriesTheVariantsInOrder) {
  Hub hub;
  // The fake answers by read size, which is what tells the variants apart.
  hub.fake.reply = [&](const Bytes&, std::size_t size) { return GetParam().reply(size); };
  std::wstring serial = L"kept";
  EXPECT_EQ(hub.Wrapper().GetDeviceSn(0, serial), GetParam().ok);
  EXPECT_EQ(serial, GetParam().ok ? GetParam().serial : L"kept");
  EXPECT_EQ(hub.fake.Writes().size(), GetParam().requests);
  // Each request sent matches the variant table's message in order, so a case's request count
  // shows how far the search went.
  for (std::size_t i = 0; i < hub.fake.Writes().size(); ++i) {
    EXPECT_EQ(hub.fake.Writes()[i], SerialRequests()[i].message);
  }
  for (const std::string& kLine : GetParam().lines) EXPECT_TRUE(hub.log.Has(kLine)) << kLine;
  // All variants are tried within a single open of the hub.
  EXPECT_EQ(hub.fake.CountCalls("OpenHub"), 1);
  hub.ExpectBracketClosed();
}

// A match at the first variant, text at offset 4 of 17 bytes, stops the search at one request.
// All-zero replies run all four variants and log both the regex and the special-check failure. A
// space as the last character fails the regex at every variant.
INSTANTIATE_TEST_SUITE_P(
    Scalers, DeviceSn,
    ::testing::Values(
        SerialCase{"FirstVariant", [](std::size_t size) { return SerialReply(size, 4, "AB12cd34EF56"); }, true,
                   L"AB12cd34EF56", 1, {"[CvnWrapper GetDeviceSn] sn = AB12cd34EF56"}},
        SerialCase{"AllZero", [](std::size_t size) { return Bytes(size, 0); }, false, L"", 4,
                   {"[CvnWrapper GetDeviceSn] Regex mismatch",
                    "[CvnWrapper GetDeviceSn] Special check for ZD3905V / ZD6180-2K failed"}},
        SerialCase{"ThirdVariantAccepted",
                   [](std::size_t size) {
                     // Only the 19-byte third variant answers, with the text at offset 6 and
                     // leading bytes 0x6F 0x00, and that reply is taken after two empty ones.
                     return size == 19 ? SerialReply(size, 6, "ZZ0011223344", {0x6F, 0x00}) : Bytes(size, 0);
                   },
                   true, L"ZZ0011223344", 3, {}},
        SerialCase{"ThirdVariantSpecialCheckThenFourth",
                   [](std::size_t size) {
                     // The same third reply led by 0x6E 0x85 fails the special check, so the
                     // search goes on to the 18-byte fourth variant, whose text sits at offset 5.
                     if (size == 19) return SerialReply(size, 6, "ZZ0011223344", {0x6E, 0x85});
                     if (size == 18) return SerialReply(size, 5, "YY0011223344");
                     return Bytes(size, 0);
                   },
                   true, L"YY0011223344", 4,
                   {"[CvnWrapper GetDeviceSn] Special check for ZD3905V / ZD6180-2K failed"}},
        SerialCase{"ElevenAndASpace", [](std::size_t size) { return SerialReply(size, 4, "AB12cd34EF5 "); }, false,
                   L"", 4, {"[CvnWrapper GetDeviceSn] Regex mismatch"}}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

// The checksum byte 0x11 is appended to the message as given, and the caller's buffer size is the
// read size.
TEST(RawTransfer, WriteAndReadStripsAddressAndChecksum) {
  Hub hub;
  const Bytes kReply = Checksummed({0x6E, 0x84, 0x91, 0x00, 0x02});
  hub.fake.reply = [&](const Bytes&, std::size_t) { return kReply; };
  Bytes reply(6, 0);
  EXPECT_EQ(hub.Wrapper().WriteAndReadArray(0, {0x83, 0x91, 0x00, 0x02}, reply, 250), 0);
  EXPECT_EQ(hub.fake.Writes()[0], (Bytes{0x83, 0x91, 0x00, 0x02, 0x11}));
  // On success the buffer keeps only what lies between the leading address byte and the trailing
  // checksum, two bytes fewer than it had.
  EXPECT_EQ(reply, Bytes(kReply.begin() + 1, kReply.end() - 1));
  // The given delay, 250 ms here, is the wait between write and read.
  EXPECT_EQ(hub.clock.Sleeps(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(250)});
  hub.ExpectBracketClosed();
}

struct RawReplyCase {
  const char* name;
  Bytes reply;
  std::size_t size;
  int result;
};
void PrintTo(const RawReplyCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class RawReply : public ::testing::TestWithParam<RawReplyCase> {};

TEST_P(RawReply, ResultsAndWhatIsSent) {
  Hub hub;
  hub.fake.reply = [&](const Bytes&, std::size_t) { return GetParam().reply; };
  Bytes reply(GetParam().size, 0);
  EXPECT_EQ(hub.Wrapper().WriteAndReadArray(0, {0x82, 0x91, 0x05}, reply, 100), GetParam().result);
  // Nothing is written for buffers under two bytes; every other case writes once.
  EXPECT_EQ(hub.fake.Writes().size(), GetParam().size < 2 ? 0u : 1u);
  // A failure keeps what was read.
  if (GetParam().result != 0) {
    EXPECT_EQ(reply.size(), GetParam().size);
  }
  hub.ExpectBracketClosed();
}

// A busy byte 1 wins over the checksum and gives -2, and a wrong checksum gives -1. The checksum
// is looked for at the last position of the requested size.
INSTANTIATE_TEST_SUITE_P(
    Replies, RawReply,
    ::testing::Values(RawReplyCase{"BusyWhateverTheChecksum", {0x6E, 0x80, 0x00, 0x00, 0x00, 0x00}, 6, -2},
                      RawReplyCase{"BadChecksum", {0x6E, 0x84, 0x91, 0x00, 0x02, 0x00}, 6, -1},
                      RawReplyCase{"ChecksumAtTheRequestedSize", Checksummed({0x6E, 0x83}), 3, 0},
                      // Too small to hold the address and the checksum: nothing is sent.
                      RawReplyCase{"OneByte", {}, 1, -1}, RawReplyCase{"NoBytes", {}, 0, -1}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

TEST(RawTransfer, WriteArrayAppendsTheChecksumOnly) {
  Hub hub;
  // Empty data is still sent, as the lone checksum byte 0x01.
  EXPECT_TRUE(hub.Wrapper().WriteArray(0, {}, 40));
  EXPECT_TRUE(hub.Wrapper().WriteArray(0, {0x83, 0x91, 0x00, 0x02}, 0));
  EXPECT_EQ(hub.fake.Writes()[0], Bytes{0x01});
  EXPECT_EQ(hub.fake.Writes()[1], (Bytes{0x83, 0x91, 0x00, 0x02, 0x11}));
  EXPECT_EQ(hub.fake.CountCalls("I2CRead"), 0);
  // Only the 40 ms delay shows: a delay of 0 does not sleep.
  EXPECT_EQ(hub.clock.Sleeps(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(40)});
}

TEST(RawTransfer, LengthsBeyondSixteenBitsAreRefusedNotCut) {
  Hub hub;
  // Each write carries the data plus one checksum byte. So 65534 bytes make 65535 and pass, while
  // 65535 bytes would need 65536 and are refused. A 65536-byte read is refused likewise, with
  // nothing sent.
  EXPECT_FALSE(hub.Wrapper().WriteArray(0, Bytes(65535, 0x00), 0));
  EXPECT_TRUE(hub.Wrapper().WriteArray(0, Bytes(65534, 0x00), 0));
  Bytes reply(65536, 0);
  EXPECT_EQ(hub.Wrapper().WriteAndReadArray(0, {0x01}, reply, 0), -1);
  // Only the accepted 65535-byte write reached the hub.
  ASSERT_EQ(hub.fake.Writes().size(), 1u);
  EXPECT_EQ(hub.fake.Writes()[0].size(), 65535u);
  hub.ExpectBracketClosed();
}

struct ScalerWriteCase {
  const char* name;
  std::string file;
  std::vector<std::uint8_t> flag;
  bool called;
  std::u16string path;
};
void PrintTo(const ScalerWriteCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class ScalerWrite : public ::testing::TestWithParam<ScalerWriteCase> {};

// Every argument reaches UpdateUser unchanged except the path, which is turned from UTF-8 into
// UTF-16, and the device instance, which is taken from the listed record.
TEST_P(ScalerWrite, PassesTheRequestToChipgate) {
  Hub hub;
  hub.fake.updatePercents = {37};
  std::atomic<float> progress{0.0f};
  // With wp 0x12345678, pp 0x00ABCDEF, flag address 0x1FF8FE, bank 3 and control bit 5, each value
  // can be checked at its own field below.
  const bool kOk = hub.Wrapper().UpdateScaler(0, GetParam().file, 0x12345678, 0x00ABCDEF, 0x1FF8FE,
                                              GetParam().flag, 3, 5, &progress);
  EXPECT_EQ(kOk, GetParam().called);
  EXPECT_EQ(hub.fake.CountCalls("UpdateUser"), GetParam().called ? 1 : 0);
  if (!GetParam().called) return;
  EXPECT_EQ(hub.fake.lastPath, GetParam().path);
  EXPECT_EQ(hub.fake.lastBank, 3u);
  EXPECT_EQ(hub.fake.lastWp, 0x12345678u);
  EXPECT_EQ(hub.fake.lastPp, 0x00ABCDEFu);
  EXPECT_EQ(hub.fake.lastFlagAddr, 0x1FF8FEu);
  EXPECT_EQ(hub.fake.lastFlag, GetParam().flag);
  EXPECT_EQ(hub.fake.lastControlBit, 5);
  EXPECT_EQ(hub.fake.lastDeviceInstance, 9u);
  // The fake's reported 37 percent arrives as the fraction 0.37.
  EXPECT_FLOAT_EQ(progress.load(), 0.37f);
  // The hub is not opened: the record itself travels on.
  EXPECT_EQ(hub.fake.CountCalls("OpenHub"), 0);
}

// Invalid UTF-8 still calls UpdateUser, with an empty path. Up to 16 flag bytes pass; 17 or more
// are refused before the call.
INSTANTIATE_TEST_SUITE_P(
    Requests, ScalerWrite,
    ::testing::Values(
        ScalerWriteCase{"Plain", "/fw/scaler.bin", {0xAA, 0x55}, true, u"/fw/scaler.bin"},
        ScalerWriteCase{"Utf8Path", "/fw/\xC3\xA9t\xC3\xA9.bin", {}, true, u"/fw/\u00E9t\u00E9.bin"},
        ScalerWriteCase{"InvalidUtf8", "/fw/\xC3(.bin", {0xAA}, true, u""},
        ScalerWriteCase{"SixteenFlagBytes", "/f", std::vector<std::uint8_t>(16, 7), true, u"/f"},
        // 258 bytes would travel as a length of 2.
        ScalerWriteCase{"TooManyFlagBytes", "/f", std::vector<std::uint8_t>(258, 7), false, u""},
        ScalerWriteCase{"SeventeenFlagBytes", "/f", std::vector<std::uint8_t>(17, 7), false, u""}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

TEST(ScalerWrite, FailureIsLoggedWithItsStatus) {
  Hub hub;
  // A nonzero status from UpdateUser fails the update and is logged with its value.
  hub.fake.updateUserResult = 58;
  std::atomic<float> progress{0.0f};
  EXPECT_FALSE(hub.Wrapper().UpdateScaler(0, "/f", 0, 0, 0, {}, 1, 0, &progress));
  EXPECT_TRUE(hub.log.Has("[CvnWrapper UpdateScaler] UpdateUser failed, status code = 58"));
  // Index 1 is past the single listed device.
  EXPECT_FALSE(hub.Wrapper().UpdateScaler(1, "/f", 0, 0, 0, {}, 1, 0, &progress));
  EXPECT_TRUE(hub.log.Has("[CvnWrapper UpdateScaler] Index out of range"));
}

// Unlike the scaler update, the hub update opens the hub and passes the path as narrow bytes,
// invalid UTF-8 included. Progress ends at the last percent reported, so 64 gives 0.64.
TEST(HubWrite, OpensTheHubAndPassesTheNarrowPath) {
  Hub hub;
  hub.fake.updatePercents = {20, 64};
  std::atomic<float> progress{0.0f};
  EXPECT_TRUE(hub.Wrapper().UpdateHub(0, "/fw/hub\xC3(.bin", &progress));
  EXPECT_EQ(hub.fake.lastHubPath, "/fw/hub\xC3(.bin");
  EXPECT_FLOAT_EQ(progress.load(), 0.64f);
  EXPECT_TRUE(hub.log.Has("[CvnWrapper UpdateHub] ret = true"));
  // A failed device update is logged as ret = false and returned as false.
  hub.fake.updateDevResult = false;
  EXPECT_FALSE(hub.Wrapper().UpdateHub(0, "/f", &progress));
  EXPECT_TRUE(hub.log.Has("[CvnWrapper UpdateHub] ret = false"));
  hub.ExpectBracketClosed();
}

TEST(Progress, NothingIsStoredWhileNoUpdateRuns) {
  Hub hub;
  hub.fake.updatePercents = {50};
  std::atomic<float> progress{0.25f};
  hub.Wrapper().UpdateHub(0, "/f", &progress);
  // The update left 0.5 here; resetting it checks that later callbacks do not write it.
  progress.store(0.25f);
  // With no update running, the static callbacks have no target, and 90 percent is dropped for
  // both the hub and the scaler.
  CvnWrapper::OnHubProgress(90);
  CvnWrapper::OnScalerProgress(90);
  EXPECT_FLOAT_EQ(progress.load(), 0.25f);
}

}  // namespace
}  // namespace hubwarden::test
