// Every monitor command of the client through the runtime into Hubwarden's procedures, the
// real Chipgate and hub library stand-in, down to the desk scaler's journal: each message
// byte for byte (with the checksum the service appends), each delay the service waits and
// each read size.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "CalendarTime.h"
#include "ServerThread.h"
#include "clock/FakeClock.h"
#include "desk/DeskBuilder.h"
#include "desk/DeskFile.h"
#include "desk/HexBytes.h"
#include "hubcourier/GammaCodec.h"
#include "hubcourier/HubcourierImpl.h"
#include "hubwarden/ChipgateModule.h"
#include "hubwarden/HubwardenIpc.h"
#include "module/ModuleFolder.h"
#include "process/NamedMutex.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "testsupport/StdoutCapture.h"
#include "testsupport/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using H = Hubcourier;

// kEndpoint and kMutex are the RPC endpoint and service mutex that the fixture creates and hands
// to the client. kSerial is the monitor's serial on the desk and the text the serial query must
// return.
constexpr char kEndpoint[] = "CommandsOnDesk";
constexpr char kMutex[] = "CommandsOnDeskMutex";
constexpr char kSerial[] = "LEFT00000001";

// A text that fails to parse fails the running test, but the bytes as Parse left them are still
// returned.
Bytes Hex(const std::string& kText) {
  Bytes bytes;
  EXPECT_TRUE(simdesk::HexBytes::Parse(kText, bytes)) << kText;
  return bytes;
}

// head is taken by value, so the caller's vector is untouched and the tail is appended to the
// copy.
Bytes Join(Bytes head, const Bytes& kTail) {
  head.insert(head.end(), kTail.begin(), kTail.end());
  return head;
}

// One transfer as the desk saw it: the message with its checksum, the delay that followed,
// the read size (0 for a write).
struct Transfer {
  // The whole message as the desk logged it, length byte first and checksum last.
  Bytes message;
  // The service's wait that TakeTransfers pairs with this write, or -1 when the clock recorded
  // none for it.
  int delayMs;
  int readSize;
  // All three fields must match, so a correct message with a wrong wait or read size still fails.
  bool operator==(const Transfer& kOther) const {
    return message == kOther.message && delayMs == kOther.delayMs && readSize == kOther.readSize;
  }
};

// gtest prints this when two transfers differ: the hex message, then the wait, then the read size.
std::ostream& operator<<(std::ostream& out, const Transfer& kTransfer) {
  return out << simdesk::HexBytes::Format(kTransfer.message) << " after " << kTransfer.delayMs << " ms, read "
             << kTransfer.readSize;
}

// The message as it goes on the wire: the body and 0x01 XOR every byte of it.
Transfer Sent(const Bytes& kBody, int delayMs, int readSize = 0) {
  // Example: the body 83 90 01 05 gives 01^83^90^01^05 = 16, so 83 90 01 05 16 goes on the wire.
  Bytes message = kBody;
  std::uint8_t sum = 0x01;
  for (std::uint8_t b : kBody) sum ^= b;
  message.push_back(sum);
  return {message, delayMs, readSize};
}

// Points the runtime folder and the desk file at temporary folders through the environment. The
// desk is written only by Start, so answers put into Store before Start reach the file.
class DeskFixture {
 public:
  DeskFixture() {
    setenv("ORBIS_RUNTIME_DIR", mRuntime.Path().c_str(), 1);
    setenv("ORBIS_SIM_DESK", mFolder.File("desk.json").c_str(), 1);
    mBuilder.AddHub("hub1", 11, "2817", "2109", 1, 2);
    simdesk::DeskMonitor& monitor = mBuilder.AddHubMonitor("left", "hub1", "ZD5017", "s1", "s1.bin", kSerial);
    // The 128 EDID bytes are (i*7+3) mod 256, the pattern the EDID case checks for.
    monitor.edid.resize(128);
    for (std::size_t i = 0; i < monitor.edid.size(); ++i) monitor.edid[i] = static_cast<std::uint8_t>(i * 7 + 3);
    monitor.edidSource = nlohmann::json();  // these bytes, not ones built from fields
    // The desk logs its bus traffic to desk.journal, which TakeTransfers parses.
    mBuilder.Journal("desk.journal");
  }
  // Teardown runs in this order: the client first, then the server, then the manager that the
  // server's procedures reach through mIpc. The environment variables are removed last.
  ~DeskFixture() {
    mClient.reset();
    mServer.reset();
    mManager.reset();
    unsetenv("ORBIS_SIM_DESK");
    unsetenv("ORBIS_RUNTIME_DIR");
  }

  simdesk::Desk& Desk() { return mBuilder.GetDesk(); }
  // These are the first scaler's stored answers, keyed by sub-command. Changes here count only
  // before Start writes the desk; after that, Change is needed.
  std::map<std::uint8_t, Bytes>& Store() { return Desk().scalers.front().commands; }

  // Writes the desk, starts the service's procedures and connects a client.
  HubcourierImpl& Start() {
    std::string error;
    EXPECT_TRUE(mBuilder.Write(mFolder.File("desk.json"), &error)) << error;
    int code = 0;
    // The fixture holds this named mutex, acquired under the same name the client is given as
    // options.mutexName. Any status other than acquired fails the test.
    EXPECT_EQ(platform::NamedMutex::Create(kMutex, &mServiceMutex, &code, &error),
              platform::NamedMutex::Status::kAcquired)
        << error;
    // The manager gets mClock in both clock roles, so the service's waits appear in mClock.Sleeps,
    // which TakeTransfers reads.
    mManager = std::make_unique<hubwarden::CVQ_SCALAR_CVX_HUB>(
        hubwarden::ChipgateBesideProgram(ORBIS_THIS_MODULE_FOLDER()), mClock, mClock);
    platform::RpcInterface interface;
    interface.name = "Hubwarden";
    interface.id = hubwarden::kHubwardenInterface;
    // Two fixed procedures take the first two slots. This one reads one 32-bit value and answers
    // 1, returning 1 instead when Finish fails. The next one only returns 0.
    interface.procedures.push_back([](platform::RpcCallContext&, platform::WireReader& request,
                                      platform::WireWriter& response) {
      request.ReadI32();
      if (!request.Finish()) return 1;
      response.WriteI32(1);
      return 0;
    });
    interface.procedures.push_back(
        [](platform::RpcCallContext&, platform::WireReader&, platform::WireWriter&) { return 0; });
    // mIpc's procedures come after those two, so in this interface they start at the third
    // position.
    for (platform::RpcProcedure& procedure : mIpc.Procedures()) interface.procedures.push_back(procedure);
    mServer = std::make_unique<rpctest::ServerThread>(kEndpoint, interface);
    HubcourierImpl::Options options;
    options.endpoint = kEndpoint;
    options.mutexName = kMutex;
    // The client makes up to 20 connection tries, and its waits go to the fake clock, so no real
    // time passes.
    options.maxTries = 20;
    options.pSleeper = &mClock;
    mClient = std::make_unique<HubcourierImpl>(options);
    EXPECT_TRUE(mClient->Initialised());
    // Traffic and waits from writing the desk and connecting are marked as already seen. The first
    // TakeTransfers therefore holds only the command's own transfers.
    mJournalStart = Journal().size();
    mSleepStart = mClock.Sleeps().size();
    return *mClient;
  }

  // The client stays but loses its server; the broken-connection test uses this.
  void StopServer() { mServer.reset(); }

  // Changes the desk file under its lock, as another process would.
  void Change(const std::function<void(simdesk::Desk&)>& kChange) {
    std::string error;
    EXPECT_TRUE(simdesk::DeskFile(mFolder.File("desk.json"))
                    .Update(
                        [&](simdesk::Desk& desk, std::vector<std::string>&) {
                          kChange(desk);
                          return true;
                        },
                        &error))
        << error;
  }

  // Reads desk.journal afresh on every call.
  std::vector<std::string> Journal() const {
    return simdesk::DeskFile::ReadJournal(mFolder.File("desk.journal"));
  }

  // The transfers since the last call: each DDC/CI write, paired with the read that follows
  // it, and the service's waits in order.
  std::vector<Transfer> TakeTransfers() {
    const std::vector<std::string> kLines = Journal();
    const std::vector<std::chrono::milliseconds> kSleeps = mClock.Sleeps();
    std::vector<Transfer> transfers;
    std::size_t sleep = mSleepStart;
    // Only writes and reads on hub1 that carry these two address bytes count; every other journal
    // line is skipped.
    const std::string kWrite = "hub-write hub1 6E 51 ";
    const std::string kRead = "hub-read hub1 6E 51 ";
    for (std::size_t i = mJournalStart; i < kLines.size(); ++i) {
      const std::string& kLine = kLines[i];
      if (kLine.rfind(kWrite, 0) == 0) {
        Transfer transfer;
        // The message is the hex field right after the prefix, up to the next space.
        transfer.message = Hex(kLine.substr(kWrite.size(), kLine.find(' ', kWrite.size()) - kWrite.size()));
        // Each write claims the next unclaimed wait in order. A write with none left gets -1,
        // which no expected transfer uses.
        transfer.delayMs = sleep < kSleeps.size() ? static_cast<int>(kSleeps[sleep++].count()) : -1;
        transfer.readSize = 0;
        transfers.push_back(transfer);
      } else if (kLine.rfind(kRead, 0) == 0 && !transfers.empty()) {
        transfers.back().readSize = std::atoi(kLine.c_str() + kRead.size());
      }
    }
    // Every wait must be claimed by a write, so a wait the service made without sending anything
    // fails the test here.
    EXPECT_EQ(sleep, kSleeps.size()) << "waits without a transfer";
    // Both marks move to the end, so the next call sees only newer traffic.
    mJournalStart = kLines.size();
    mSleepStart = kSleeps.size();
    return transfers;
  }

  // The display is named by its serial alone.
  H::DisplayEDIDInfo Display() const {
    H::DisplayEDIDInfo display;
    display.serialNumber = L"LEFT00000001";
    return display;
  }

 private:
  testsupport::TempDir mFolder;
  testsupport::TempDir mRuntime;
  simdesk::DeskBuilder mBuilder;
  platform::FakeClock mClock;
  std::unique_ptr<platform::NamedMutex> mServiceMutex;
  std::unique_ptr<hubwarden::CVQ_SCALAR_CVX_HUB> mManager;
  // mIpc gets the address of mManager rather than the manager itself, so it can be built before
  // Start creates the manager. It is declared after mManager, so that address already exists.
  hubwarden::HubwardenIpc mIpc{&mManager};
  std::unique_ptr<rpctest::ServerThread> mServer;
  std::unique_ptr<HubcourierImpl> mClient;
  // mJournalStart and mSleepStart are where the next TakeTransfers begins, counted in journal
  // lines and clock waits.
  std::size_t mJournalStart = 0;
  std::size_t mSleepStart = 0;
};

using hubcouriertest::CalendarTime;

// Each value is printed with to_string and cut to six characters, then followed by a space. For
// example, 1.5 becomes "1.500000", then "1.5000".
std::string Describe(const H::Matrix& kMatrix) {
  std::string text;
  for (const auto& kRow : kMatrix) {
    for (double value : kRow) text += std::to_string(value).substr(0, 6) + " ";
  }
  return text;
}

// Each wide character is cut to a char, which is enough for the ASCII texts compared here.
std::string Narrow(const std::wstring& kText) { return std::string(kText.begin(), kText.end()); }

// Cuts or pads with zeros to size; "PNL270QHD" at 20 gives nine letters and eleven zeros.
Bytes Text(const std::string& kText, std::size_t size) {
  Bytes bytes(kText.begin(), kText.end());
  bytes.resize(size, 0);
  return bytes;
}

// Encodes x raised to exponent with the codec, giving the bytes a gamma write should send and the
// answer a gamma read should decode.
Bytes Packed(int scalerType, int gammaType, double exponent) {
  Bytes bytes;
  hubcourier::EncodeGamma(scalerType, gammaType, [&](double x) { return std::pow(x, exponent); }, bytes);
  return bytes;
}

// The gamma write's chunks of a packed table, as the service sends them.
std::vector<Transfer> GammaChunks(const Bytes& kPacked, std::size_t chunk, std::uint8_t kind, std::uint8_t color) {
  std::vector<Transfer> chunks;
  // The table is cut into pieces of at most chunk bytes; a final shorter piece is possible.
  for (std::size_t offset = 0; offset < kPacked.size(); offset += chunk) {
    const std::size_t n = std::min(chunk, kPacked.size() - offset);
    // The first byte, 0x87 + n, counts the seven head bytes after it plus n data bytes. The offset
    // follows low byte first, so offset 30 is sent as 1E 00.
    const Bytes kHead{static_cast<std::uint8_t>(0x87 + n), 0x90, 0x03, kind, color, static_cast<std::uint8_t>(n),
                      static_cast<std::uint8_t>(offset & 0xFF), static_cast<std::uint8_t>(offset >> 8)};
    // Every chunk but the last is followed by a 100 ms wait; the last gets 150 ms.
    chunks.push_back(Sent(Join(kHead, Bytes(kPacked.begin() + offset, kPacked.begin() + offset + n)),
                          offset + n < kPacked.size() ? 100 : 150));
  }
  return chunks;
}

// One query per 16 packed bytes. For 411 bytes that makes 26 queries, and the last asks for 11.
std::vector<Transfer> GammaQueries(std::size_t packed, std::uint8_t kind, std::uint8_t color) {
  std::vector<Transfer> queries;
  for (std::size_t offset = 0; offset < packed; offset += 16) {
    const std::size_t n = std::min<std::size_t>(16, packed - offset);
    // The read size n + 6 covers the four-byte answer head, the n data bytes and the two extra
    // bytes the transport reads.
    queries.push_back(Sent({0x87, 0x91, 0x03, kind, color, static_cast<std::uint8_t>(n),
                            static_cast<std::uint8_t>(offset & 0xFF), static_cast<std::uint8_t>(offset >> 8)},
                           100, static_cast<int>(n + 6)));
  }
  return queries;
}

// The EDID is read in eight queries at offsets 0, 16 and so on up to 112. Each waits 100 ms and
// reads 25 bytes.
std::vector<Transfer> EdidQueries() {
  std::vector<Transfer> queries;
  // offset is one byte wide, but 112 + 16 = 128 still fits, so the loop ends.
  for (std::uint8_t offset = 0; offset < 128; offset += 16) {
    queries.push_back(Sent({0x85, 0x91, 0x45, 0x10, 0x00, offset}, 100, 25));
  }
  return queries;
}

// A uniformity chunk of points (1.0, 0.5, 0.0): the numbers 0, 2048 and 4095.
Bytes Uniformity(std::size_t count, std::uint8_t chunk) {
  // The first byte counts the five head bytes after it plus five per point, so 20 points give 0x85
  // + 100 = 0xE9. The last head byte is the chunk number.
  Bytes body{static_cast<std::uint8_t>(0x85 + 5 * count), 0x90, 0x72, 0x02, static_cast<std::uint8_t>(5 * count),
             chunk};
  for (std::size_t i = 0; i < count; ++i) {
    // Under round((1 - x) * 4095), 1.0 gives 0, 0.5 gives 2047.5 rounded to 2048, and 0.0 gives
    // 4095.
    const Bytes kEntry{0x00, 0x00, 0x8F, 0x00, 0xFF};
    body.insert(body.end(), kEntry.begin(), kEntry.end());
  }
  return body;
}

struct DeskCase {
  const char* name;
  std::map<std::uint8_t, Bytes> store;  // the monitor's stored answers
  // Calls one client method and may put text into its string argument for comparison; it returns
  // the method's code.
  std::function<int(HubcourierImpl&, const H::DisplayEDIDInfo&, std::string&)> run;
  int result;
  std::string output;
  // The transfers the desk must log, in order, each with its checksum, wait and read size.
  std::vector<Transfer> transfers;
};

class CommandsOnDeskTest : public ::testing::TestWithParam<DeskCase> {};

// Each case gets a fresh desk with its stored answers and runs one method. The returned code, the
// text and every transfer are then compared.
TEST_P(CommandsOnDeskTest, ReachesTheScalerByteForByteAndReadsItsAnswer) {
  const DeskCase& kCase = GetParam();
  DeskFixture desk;
  // The answers go in before Start writes the desk file.
  for (const auto& kEntry : kCase.store) desk.Store()[kEntry.first] = kEntry.second;
  HubcourierImpl& client = desk.Start();
  std::string output;
  EXPECT_EQ(kCase.run(client, desk.Display(), output), kCase.result);
  EXPECT_EQ(output, kCase.output);
  const std::vector<Transfer> kTransfers = desk.TakeTransfers();
  // The counts are checked with ASSERT first, so the loop never indexes past either vector.
  ASSERT_EQ(kTransfers.size(), kCase.transfers.size());
  for (std::size_t i = 0; i < kTransfers.size(); ++i) EXPECT_EQ(kTransfers[i], kCase.transfers[i]) << i;
}

const H::Matrix kIdentity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Eighteen bytes, that is nine two-byte words; the first word is 00 80.
const Bytes kHalfFirst = Join({0x00, 0x80}, Bytes(16, 0));  // 0.5 in the first word

INSTANTIATE_TEST_SUITE_P(
    Methods, CommandsOnDeskTest,
    ::testing::Values(
        DeskCase{"SetCurrentUserColorMode", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   // The first byte 0x83 says three bytes follow: 90, 01 and the mode 05.
                   return c.SetCurrentUserColorMode(d, H::UserColorMode(5));
                 },
                 0, "", {Sent(Hex("83900105"), 100)}},
        DeskCase{"GetCurrentUserColorMode", {{0x01, {1, 2, 3, 4, 7}}},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   // The mode is the fifth stored byte, 7. The read size 11 is those 5 data bytes
                   // plus 6.
                   H::UserColorMode mode = H::UserColorMode(0);
                   const int kResult = c.GetCurrentUserColorMode(d, mode);
                   out = std::to_string(static_cast<int>(mode));
                   return kResult;
                 },
                 0, "7", {Sent(Hex("829101"), 100, 11)}},
        DeskCase{"SetupUserCalibrationData", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   // This setup waits 350 ms, longer than the 100 ms the other single-message
                   // commands wait.
                   return c.SetupUserCalibrationData(d, H::SetupCalibrationData(2));
                 },
                 0, "", {Sent(Hex("83900202"), 350)}},
        DeskCase{"SetUserCalibrationGamma", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   // The type byte in each chunk is the gamma type's low byte: Gamma1 gives 0x01
                   // and Gamma242 gives 0xF2. ScalerType0 with Gamma1 chunks by 30 bytes;
                   // ScalerType1 with Gamma242 chunks by 118.
                   return c.SetUserCalibrationGamma(d, H::ScalerType0, H::GammaSetColorType(2), H::Gamma1,
                                                    [](double x) { return std::pow(x, 2.2); });
                 },
                 0, "", GammaChunks(Packed(0, 1, 2.2), 30, 0x01, 0x02)},
        DeskCase{"SetUserCalibrationGammaWide", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   return c.SetUserCalibrationGamma(d, H::ScalerType1, H::GammaSetColorType(1), H::Gamma242,
                                                    [](double x) { return std::pow(x, 1.8); });
                 },
                 0, "", GammaChunks(Packed(1, 242, 1.8), 118, 0xF2, 0x01)},
        DeskCase{"GetUserCalibrationGamma", {{0x03, Packed(0, 241, 2.0)}},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   std::vector<double> levels;
                   const int kResult =
                       c.GetUserCalibrationGamma(d, H::ScalerType0, H::GammaGetColorType(3), H::Gamma241, levels);
                   std::vector<double> expected;
                   hubcourier::DecodeGamma(0, 241, Packed(0, 241, 2.0), expected);
                   out = std::to_string(levels.size()) + (levels == expected ? " as stored" : " differ");
                   return kResult;
                 },
                 0, "268 as stored", GammaQueries(411, 0xF1, 0x03)},
        DeskCase{"SetUserCalibrationMatrix", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   // The diagonal ones go out as zero words and 1.5 as the 0.5 word. The first
                   // byte 0x96 says 22 bytes follow: four head bytes and 18 of matrix.
                   H::Matrix matrix = {{1.5, 0, 0}, {0, 1, 0}, {0, 0, 1}};
                   return c.SetUserCalibrationMatrix(d, H::UserColorMode(1), H::ScalerType0, matrix);
                 },
                 0, "", {Sent(Join(Hex("9690040112"), kHalfFirst), 100)}},
        DeskCase{"GetUserCalibrationMatrix", {{0x04, kHalfFirst}},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   H::Matrix matrix;
                   // The same 0.5 word reads back as 1.5. The read size 24 is the 18 data bytes
                   // plus 6.
                   const int kResult = c.GetUserCalibrationMatrix(d, H::UserColorMode(1), H::ScalerType0, matrix);
                   out = Describe(matrix);
                   return kResult;
                 },
                 0, "1.5000 0.0000 0.0000 0.0000 1.0000 0.0000 0.0000 0.0000 1.0000 ",
                 {Sent(Hex("8491040112"), 100, 24)}},
        DeskCase{"SetupRgbPattern", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   // Each value is sent as 16 bits, low byte first: 0x100 as 00 01, 0x200 as 00
                   // 02, 0xABCD as CD AB.
                   return c.SetupRgbPattern(d, H::RgbPatternMode(3), 0x100, 0x200, 0xABCD);
                 },
                 0, "", {Sent(Hex("8990100300010002CDAB"), 100)}},
        DeskCase{"SetCalibrationTime", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   // After 0x88 come 90 40, the mode 02, day 05, month 03, year 0x18 = 24, hour
                   // 0x0E = 14 and minute 07.
                   return c.SetCalibrationTime(d, H::UserColorMode(2), CalendarTime(2024, 3, 5, 14, 7));
                 },
                 0, "", {Sent(Hex("889040020503180E07"), 100)}},
        DeskCase{"SetCalibrationTimeOutOfRange", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   // Year 2300 is refused with -1, and nothing reaches the bus.
                   return c.SetCalibrationTime(d, H::UserColorMode(2), CalendarTime(2300, 3, 5, 14, 7));
                 },
                 -1, "", {}},
        DeskCase{"GetCalibrationTime", {{0x40, Hex("021F0C1E1703")}},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   // The stored bytes 02 1F 0C 1E 17 03 read as day 31, month 12, year 2030,
                   // 23:03. The read size 12 is 6 data bytes plus 6.
                   tm time{};
                   const int kResult = c.GetCalibrationTime(d, H::UserColorMode(2), time);
                   char text[32];
                   std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &time);
                   out = text;
                   return kResult;
                 },
                 0, "2030-12-31 23:03", {Sent(Hex("83914002"), 100, 12)}},
        DeskCase{"ClearUserCalibrationUniformityData", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   return c.ClearUserCalibrationUniformityData(d, H::UserColorMode(2));
                 },
                 0, "", {Sent(Hex("83907002"), 100)}},
        DeskCase{"SetupUserCalibrationUniformityData", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   // Twenty-one points go out as chunk 0 with 20 points and chunk 1 with one.
                   return c.SetupUserCalibrationUniformityData(d, H::UserColorMode(2), std::vector<double>(21, 1.0),
                                                               std::vector<double>(21, 0.5),
                                                               std::vector<double>(21, 0.0));
                 },
                 0, "", {Sent(Uniformity(20, 0), 100), Sent(Uniformity(1, 1), 100)}},
        DeskCase{"SaveUserCalibrationUniformityData", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   // The command has no parameter, so 0x82 says two bytes follow.
                   return c.SaveUserCalibrationUniformityData(d);
                 },
                 0, "", {Sent(Hex("829073"), 100)}},
        DeskCase{"SetUserCalibrationUniformity", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   return c.SetUserCalibrationUniformity(d, H::UserColorMode(2), H::UserCalibrationUniformity(1));
                 },
                 0, "", {Sent(Hex("8490740201"), 100)}},
        DeskCase{"GetUserCalibrationUniformity", {{0x74, {1}}},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   H::UserCalibrationUniformity state = H::UserCalibrationUniformity(0);
                   const int kResult = c.GetUserCalibrationUniformity(d, H::UserColorMode(2), state);
                   out = std::to_string(static_cast<int>(state));
                   return kResult;
                 },
                 0, "1", {Sent(Hex("83917402"), 100, 7)}},
        DeskCase{"SetPresetColorAdditionalMatrix", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   // With ScalerType1, 3.0 goes out as the same 0.5 word that stands for 1.5 in
                   // the user matrix, so the two commands encode values differently.
                   H::Matrix matrix = {{3.0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
                   return c.SetPresetColorAdditionalMatrix(d, H::ScalerType1, matrix);
                 },
                 0, "", {Sent(Join(Hex("95902012"), kHalfFirst), 100)}},
        DeskCase{"GetPresetColorAdditionalMatrix", {{0x20, Join({0x12}, kHalfFirst)}},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   // The stored answer is 0x12 followed by the words, 19 bytes, so the read size
                   // is 25. The 0.5 word reads back as 3.0.
                   H::Matrix matrix;
                   const int kResult = c.GetPresetColorAdditionalMatrix(d, H::ScalerType1, matrix);
                   out = Describe(matrix);
                   return kResult;
                 },
                 0, "3.0000 0.0000 0.0000 0.0000 1.0000 0.0000 0.0000 0.0000 1.0000 ",
                 {Sent(Hex("83912012"), 100, 25)}},
        DeskCase{"SetPresetColorAdditionalMatrixStatus", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string&) {
                   // true goes out as the byte 02.
                   return c.SetPresetColorAdditionalMatrixStatus(d, true);
                 },
                 0, "", {Sent(Hex("83902102"), 100)}},
        DeskCase{"GetPresetColorAdditionalMatrixStatus", {{0x21, {2}}},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   // A stored 2 reads back as enabled.
                   bool enabled = false;
                   const int kResult = c.GetPresetColorAdditionalMatrixStatus(d, enabled);
                   out = enabled ? "on" : "off";
                   return kResult;
                 },
                 0, "on", {Sent(Hex("829121"), 100, 7)}},
        DeskCase{"GetPanelDefaultMatrix", {{0x22, Hex("00112233445566778899")}},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   // The ten stored bytes come back unchanged; the read size is 16.
                   std::vector<unsigned char> bytes;
                   const int kResult = c.GetPanelDefaultMatrix(d, bytes);
                   out = simdesk::HexBytes::Format(Bytes(bytes.begin(), bytes.end()));
                   return kResult;
                 },
                 0, "00112233445566778899", {Sent(Hex("829122"), 100, 16)}},
        DeskCase{"CustomizedCommandsGetMonitorSN", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   // Nothing is stored under 0x41, yet kSerial comes back; the read size 18 covers
                   // 12 text bytes.
                   std::wstring text;
                   const int kResult = c.CustomizedCommandsGetMonitorSN(d, text);
                   out = Narrow(text);
                   return kResult;
                 },
                 0, kSerial, {Sent(Hex("829141"), 100, 18)}},
        DeskCase{"CustomizedCommandsGetMonitorName", {{0x42, Text("ZD5017", 12)}},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   // The zero padding of the stored 12 bytes is absent from the text, which keeps
                   // only printable ASCII.
                   std::wstring text;
                   const int kResult = c.CustomizedCommandsGetMonitorName(d, text);
                   out = Narrow(text);
                   return kResult;
                 },
                 0, "ZD5017", {Sent(Hex("829142"), 100, 18)}},
        DeskCase{"CustomizedCommandsGetMonitorPanelName", {{0x43, Text("PNL270QHD", 20)}},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   std::wstring text;
                   const int kResult = c.CustomizedCommandsGetMonitorPanelName(d, text);
                   out = Narrow(text);
                   return kResult;
                 },
                 0, "PNL270QHD", {Sent(Hex("829143"), 100, 26)}},
        DeskCase{"CustomizedCommandsGetMonitorFwInfo", {{0x44, Text("M1.2.3 2024-05", 18)}},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   std::wstring text;
                   const int kResult = c.CustomizedCommandsGetMonitorFwInfo(d, text);
                   out = Narrow(text);
                   return kResult;
                 },
                 0, "M1.2.3 2024-05", {Sent(Hex("829144"), 100, 24)}},
        DeskCase{"CustomizedCommandsGetMonitorFwInfoWithoutAnswer", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   // With nothing stored, the query still goes out, but its answer fails the
                   // check. The result is -7, kAnswerFailed, and text keeps its old value.
                   std::wstring text = L"kept";
                   const int kResult = c.CustomizedCommandsGetMonitorFwInfo(d, text);
                   out = Narrow(text);
                   return kResult;
                 },
                 -7, "kept", {Sent(Hex("829144"), 100, 24)}},
        DeskCase{"CustomizedCommandsGetCurrentSourceEDID", {},
                 [](HubcourierImpl& c, const H::DisplayEDIDInfo& d, std::string& out) {
                   std::vector<unsigned char> edid;
                   const int kResult = c.CustomizedCommandsGetCurrentSourceEDID(d, edid);
                   bool same = edid.size() == 128;
                   // The bytes must equal the fixture's (i*7+3) pattern, all 128 of them.
                   for (std::size_t i = 0; same && i < edid.size(); ++i) same = edid[i] == ((i * 7 + 3) & 0xFF);
                   out = same ? "the monitor's EDID" : "another EDID";
                   return kResult;
                 },
                 0, "the monitor's EDID", EdidQueries()}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

TEST(CommandsOnDeskFailureTest, AFailedChunkOnTheBusEndsTheGammaWrite) {
  DeskFixture desk;
  HubcourierImpl& client = desk.Start();
  // The second transfer from now fails on the hub's bus.
  desk.Change([](simdesk::Desk& d) { d.hubFaults.failTransfer = 2; });
  // The failed chunk ends the write with -6, the same code a failed chunked read returns.
  EXPECT_EQ(client.SetUserCalibrationGamma(desk.Display(), H::ScalerType0, H::GammaSetColorType(0), H::Gamma1,
                                           [](double x) { return x; }),
            -6);
  // Only the first chunk and the failed one are logged, so nothing was sent after the failure.
  EXPECT_EQ(desk.TakeTransfers().size(), 2u);
  const std::vector<std::string> kLines = desk.Journal();
  EXPECT_NE(kLines.back().find("-> failed"), std::string::npos) << kLines.back();
}

TEST(CommandsOnDeskFailureTest, ABusyScalerAndAnUnknownDisplayKeepTheirServiceCodes) {
  DeskFixture desk;
  HubcourierImpl& client = desk.Start();
  // One busy read makes the serial query fail. Its service code -10 comes back unchanged, and text
  // is left as it was.
  desk.Change([](simdesk::Desk& d) { d.scalers.front().busyReads = 1; });
  std::wstring text = L"kept";
  EXPECT_EQ(client.CustomizedCommandsGetMonitorSN(desk.Display(), text), -10);
  EXPECT_EQ(text, L"kept");
  H::DisplayEDIDInfo other;
  other.serialNumber = L"NOBODY000000";
  // A serial the desk does not know gives -2, passed through as is.
  EXPECT_EQ(client.SetCurrentUserColorMode(other, H::UserColorMode(1)), -2);
  // A chunked read turns any failure into -6.
  std::vector<double> levels{1.0};
  // levels is emptied even though the read fails.
  EXPECT_EQ(client.GetUserCalibrationGamma(other, H::ScalerType0, H::GammaGetColorType(0), H::Gamma1, levels), -6);
  EXPECT_TRUE(levels.empty());
}

TEST(CommandsOnDeskFailureTest, ABrokenConnectionPrintsTheMethodAndEndsIt) {
  DeskFixture desk;
  HubcourierImpl& client = desk.Start();
  // Without a server, the call fails at the connection, before any transfer.
  desk.StopServer();
  testsupport::StdoutCapture capture;
  std::vector<unsigned char> edid{1};
  // A broken connection returns -1 and empties edid.
  EXPECT_EQ(client.CustomizedCommandsGetCurrentSourceEDID(desk.Display(), edid), -1);
  EXPECT_TRUE(edid.empty());
  const std::string kText = capture.Text();
  EXPECT_EQ(kText.rfind("CustomizedCommandsGetCurrentSourceEDID RPC Exception ", 0), 0u) << kText;
  // The first "RPC Exception" found after position 10 must also be the last one, so the phrase
  // appears only once after the method name.
  EXPECT_EQ(kText.find("RPC Exception", 10), kText.rfind("RPC Exception")) << "one line only: " << kText;
  EXPECT_TRUE(desk.TakeTransfers().empty());
}

// Ten levels fill the first ten of Gamma1's 65 points, and the remaining points decode near 1.0.
TEST(CommandsOnDeskCodecTest, TableEncodingHandsOutTheLevelsInPointOrder) {
  DeskFixture desk;
  HubcourierImpl& client = desk.Start();
  std::vector<double> levels;
  for (int i = 0; i < 10; ++i) levels.push_back(i / 9.0);
  std::vector<unsigned char> bytes{1};
  ASSERT_EQ(client.EncodeDoubleGammaToCharGamma(H::ScalerType0, H::Gamma1, levels, bytes), 0);
  std::vector<double> decoded;
  ASSERT_EQ(client.DecodeCharGammaToDoubleGamma(H::ScalerType0, H::Gamma1, bytes, decoded), 0);
  ASSERT_EQ(decoded.size(), 65u);
  for (int j = 0; j < 65; ++j) {
    // The top code stands for 16 steps below full scale.
    EXPECT_NEAR(decoded[j], j < 10 ? j / 9.0 : 1.0, 16.5 / 16383) << j;
  }
  // Levels past the table's points are not used.
  std::vector<double> longer(levels);
  longer.resize(65, 1.0);
  longer.resize(80, 0.0);
  std::vector<unsigned char> same;
  ASSERT_EQ(client.EncodeDoubleGammaToCharGamma(H::ScalerType0, H::Gamma1, longer, same), 0);
  EXPECT_EQ(same, bytes);
  int points = 0;
  ASSERT_EQ(client.GetGammaStep(H::ScalerType1, H::Gamma243, points), 0);
  // Gamma243 on ScalerType1 has 1091 points.
  EXPECT_EQ(points, 1091);

  // Without levels there is nothing to encode; without coding nothing either.
  bytes = {7};
  const std::vector<double> kNone;
  // Empty levels and an unknown gamma type both return -1 and leave bytes untouched.
  EXPECT_EQ(client.EncodeDoubleGammaToCharGamma(H::ScalerType0, H::Gamma1, kNone, bytes), -1);
  EXPECT_EQ(client.EncodeDoubleGammaToCharGamma(H::ScalerType0, H::GammaType(5), levels, bytes), -1);
  EXPECT_EQ(bytes, std::vector<unsigned char>{7});
  // The codec methods work locally and send nothing to the desk.
  EXPECT_TRUE(desk.TakeTransfers().empty());
}

}  // namespace
