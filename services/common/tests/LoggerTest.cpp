/*
 * Tests Logger's text formats and its log file: the file name and line prefix built from a
 * wall-clock instant, how each kind of value is written as a part, and how OpenIn, Write and Close
 * behave on one file under <root>/<service>/Logs. The file tests share the static logger, so each
 * one closes it before and after it runs and sets a fake clock to Stamp. Lines are read back and
 * their prefix is checked against a digit pattern, because the PID and TID change from run to run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <cctype>
#include <functional>
#include <sstream>
#include <thread>

#include "clock/FakeClock.h"
#include "common/Logger.h"
#include "testsupport/TempDir.h"

namespace {

using services::HexValue;
using services::Logger;
using services::QuotedText;

// 2026-12-14 14:05:09.007 UTC; the tests run with TZ=UTC.
std::chrono::system_clock::time_point Stamp() {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(1797257109007LL));
}

// Runs one append call on an empty string and returns what it wrote, so that a part can be
// compared on its own.
std::string Parts(const std::function<void(std::string&)>& kAppend) {
  std::string line;
  kAppend(line);
  return line;
}

std::vector<std::string> Lines(const std::string& kPath) {
  std::ifstream in(kPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether kText is made of the characters of kPattern, where '9' stands for any digit and
// '+' for one or more digits.
bool Matches(const std::string& kText, const std::string& kPattern) {
  // t walks kText while p walks the pattern. A '+' takes one digit and then every digit that
  // follows, so "+" matches "7" and "812" but not "".
  size_t t = 0;
  for (char p : kPattern) {
    if (p == '9' || p == '+') {
      if (t >= kText.size() || !std::isdigit(static_cast<unsigned char>(kText[t]))) return false;
      ++t;
      while (p == '+' && t < kText.size() && std::isdigit(static_cast<unsigned char>(kText[t]))) ++t;
    } else {
      if (t >= kText.size() || kText[t] != p) return false;
      ++t;
    }
  }
  // Text left over after the pattern fails the match, so "9" rejects "12".
  return t == kText.size();
}

// The text after the "[time][PID:p][TID:t] " prefix.
std::string Body(const std::string& kLine) {
  // The time, PID and TID brackets hold no "] ", so the first "] " ends the third bracket. The
  // prefix up to there must then fit the whole pattern.
  const size_t kEnd = kLine.find("] ");
  if (kEnd == std::string::npos ||
      !Matches(kLine.substr(0, kEnd + 2), "[9999-99-99 99:99:99.999][PID:+][TID:+] ")) {
    // A missing or malformed prefix comes back as a marked string, so a failed comparison shows
    // the whole line.
    return "<no prefix: " + kLine + ">";
  }
  return kLine.substr(kEnd + 2);
}

TEST(LoggerFormatTest, FileNameAndLinePrefixFollowTheClock) {
  EXPECT_EQ(Logger::FileName(Stamp(), "Portwarden"), "20261214_140509007_Portwarden.log");
  EXPECT_EQ(Logger::LinePrefix(Stamp(), 812, 813), "[2026-12-14 14:05:09.007][PID:812][TID:813] ");
}

struct PartCase {
  const char* name;
  std::function<void(std::string&)> append;
  std::string expected;
};

void PrintTo(const PartCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class LoggerPartTest : public ::testing::TestWithParam<PartCase> {};

TEST_P(LoggerPartTest, WritesThePart) { EXPECT_EQ(Parts(GetParam().append), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Parts, LoggerPartTest,
    ::testing::Values(
        PartCase{"VcpCode", [](std::string& l) { Logger::AppendPart(l, HexValue::VcpCode(0xD6)); }, "D6h"},
        PartCase{"VcpCodeSmall", [](std::string& l) { Logger::AppendPart(l, HexValue::VcpCode(0x1)); }, "01h"},
        PartCase{"VcpValue", [](std::string& l) { Logger::AppendPart(l, HexValue::VcpValue(50)); }, "0x0032"},
        PartCase{"VcpValueFull", [](std::string& l) { Logger::AppendPart(l, HexValue::VcpValue(0x1234)); }, "0x1234"},
        PartCase{"VcpValueWide", [](std::string& l) { Logger::AppendPart(l, HexValue::VcpValue(0x12345)); }, "0x12345"},
        PartCase{"Address", [](std::string& l) { Logger::AppendPart(l, HexValue::Address(0xABC)); }, "0x00000ABC"},
        PartCase{"Quoted", [](std::string& l) { Logger::AppendPart(l, QuotedText{std::wstring(L"AB\n\0", 4)}); },
                 "\"AB\\u000A\\u0000\""},
        PartCase{"QuotedNonAscii", [](std::string& l) { Logger::AppendPart(l, QuotedText{L"\u00e9\U0001F600~"}); },
                 "\"\\u00E9\\uD83D\\uDE00~\""},
        PartCase{"Bytes", [](std::string& l) { Logger::AppendPart(l, std::vector<uint8_t>{0x00, 0xFF, 0x0a}); },
                 "00 FF 0A"},
        PartCase{"NoBytes", [](std::string& l) { Logger::AppendPart(l, std::vector<uint8_t>{}); }, ""},
        PartCase{"Negative", [](std::string& l) { Logger::AppendPart(l, -2); }, "-2"},
        PartCase{"ByteAsNumber", [](std::string& l) { Logger::AppendPart(l, uint8_t{7}); }, "7"},
        PartCase{"WideUtf8", [](std::string& l) { Logger::AppendPart(l, std::wstring(L"Z\u00e9")); }, "Z\xC3\xA9"}),
    [](const ::testing::TestParamInfo<PartCase>& kInfo) { return std::string(kInfo.param.name); });

class LoggerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The logger is static and may still be open from another test. Closing it first lets OpenIn
    // make a new file under this test's own temp directory.
    Logger::Close();
    mClock.SetWallNow(Stamp());
  }
  void TearDown() override { Logger::Close(); }

  testsupport::TempDir mTemp;
  platform::FakeClock mClock;
};

TEST_F(LoggerFileTest, OpensOneFileUnderServiceLogsAndWritesWholeLines) {
  Logger::Write("before open");  // nothing to write to: no effect
  Logger::OpenIn(mTemp.Path(), "Portwarden", mClock);
  ASSERT_TRUE(Logger::IsOpen());
  // The folder is <root>/<service name>/Logs, and the file is named after the open time to the
  // millisecond followed by the service name.
  EXPECT_EQ(Logger::FilePath(), mTemp.Path() + "/Portwarden/Logs/20261214_140509007_Portwarden.log");

  Logger::OpenIn(mTemp.Path(), "Other", mClock);  // a second open does nothing
  EXPECT_EQ(Logger::FilePath(), mTemp.Path() + "/Portwarden/Logs/20261214_140509007_Portwarden.log");

  // Each Write makes one line whose parts are joined by single spaces, which is why ", maximum"
  // appears after a space below.
  Logger::Write("a", 1, "b");
  Logger::Write("[IpcGetID]", "PID =", 812);
  Logger::Write("[MonitorPort ProcessVCP] value =", HexValue::VcpValue(50), ", maximum =",
                HexValue::VcpValue(100));
  const std::vector<std::string> kLines = Lines(Logger::FilePath());
  ASSERT_EQ(kLines.size(), 3u);
  EXPECT_EQ(kLines[0].rfind("[2026-12-14 14:05:09.007][PID:", 0), 0u) << kLines[0];
  EXPECT_EQ(Body(kLines[0]), "a 1 b");
  EXPECT_EQ(Body(kLines[1]), "[IpcGetID] PID = 812");
  EXPECT_EQ(Body(kLines[2]), "[MonitorPort ProcessVCP] value = 0x0032 , maximum = 0x0064");
}

TEST_F(LoggerFileTest, NonAsciiTextDoesNotEndLogging) {
  Logger::OpenIn(mTemp.Path(), "Portwarden", mClock);
  // Wide text outside ASCII is written as UTF-8, and the Write after it still reaches the file.
  Logger::Write("model name =", std::wstring(L"\u30e2\u30cb\u30bf\u30fc"), ", sn =", std::wstring(L"\u00c5"));
  Logger::Write("still logging");
  const std::vector<std::string> kLines = Lines(Logger::FilePath());
  ASSERT_EQ(kLines.size(), 2u);
  EXPECT_EQ(Body(kLines[0]), "model name = \xE3\x83\xA2\xE3\x83\x8B\xE3\x82\xBF\xE3\x83\xBC , sn = \xC3\x85");
  EXPECT_EQ(Body(kLines[1]), "still logging");
}

TEST_F(LoggerFileTest, StartsInOneMillisecondShareAFileAndTheNextMillisecondGetsItsOwn) {
  Logger::OpenIn(mTemp.Path(), "Portwarden", mClock);
  const std::string kFirst = Logger::FilePath();
  Logger::Write("first start");
  Logger::Close();
  // Opening again in the same millisecond gives the same name, and the second line is added to the
  // first file instead of replacing it, hence the two lines.
  Logger::OpenIn(mTemp.Path(), "Portwarden", mClock);
  EXPECT_EQ(Logger::FilePath(), kFirst);
  Logger::Write("second start");
  EXPECT_EQ(Lines(kFirst).size(), 2u);
  Logger::Close();

  mClock.SetWallNow(Stamp() + std::chrono::milliseconds(1));
  Logger::OpenIn(mTemp.Path(), "Portwarden", mClock);
  EXPECT_NE(Logger::FilePath(), kFirst);
  EXPECT_EQ(Logger::FilePath(), mTemp.Path() + "/Portwarden/Logs/20261214_140509008_Portwarden.log");
}

TEST_F(LoggerFileTest, FolderThatCannotBeMadeLeavesTheServiceWithoutLog) {
  // A plain file with the service folder's name keeps the Logs folder from being made. The failure
  // is printed to stdout and the logger stays closed.
  mTemp.Write("Portwarden", "a file where the folder should be");
  testing::internal::CaptureStdout();
  Logger::OpenIn(mTemp.Path(), "Portwarden", mClock);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to open log file for writing\n");
  EXPECT_FALSE(Logger::IsOpen());
  Logger::Write("dropped");  // no effect, no crash
}

TEST_F(LoggerFileTest, ConcurrentLinesNeverInterleave) {
  Logger::OpenIn(mTemp.Path(), "Portwarden", mClock);
  constexpr int kThreads = 6;
  constexpr int kLinesEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLinesEach; ++i) {
        Logger::Write("thread", t, "line", i, std::vector<uint8_t>(40, static_cast<uint8_t>(t)));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::string> kLines = Lines(Logger::FilePath());
  // 6 threads times 200 lines must give 1200 whole lines. Each body must then match the full
  // pattern, which fails if another thread's text landed inside it.
  ASSERT_EQ(kLines.size(), static_cast<size_t>(kThreads * kLinesEach));
  std::string dump = "99";
  // The 40 bytes of value t (0 to 5) appear as 40 space-separated two-digit groups.
  for (int i = 1; i < 40; ++i) dump += " 99";
  for (const std::string& kLine : kLines) {
    EXPECT_TRUE(Matches(Body(kLine), "thread 9 line + " + dump)) << kLine;
  }
}

}  // namespace
