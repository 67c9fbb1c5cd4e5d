/*
 * Checks ScalerFlashWriter against a RecordingLink that logs every transfer and can fail one
 * chosen transfer. The tests cover the order and contents of the erase, select and page writes,
 * the progress reports, and where each kind of failure stops the sequence.
 */
#include <gtest/gtest.h>

#include <memory>

#include "burnplug/ScalerFlashWriter.h"
#include "testsupport/TempDir.h"
#include "text/TextConvert.h"

namespace {

using namespace simburnplug;
using Bytes = std::vector<uint8_t>;

struct Transfer {
  uint8_t slave;
  uint16_t sub;
  Bytes data;
};

// Records the transfers; the transfer numbered failAt answers failCode.
class RecordingLink : public I2cLink {
 public:
  int Write(uint8_t slave, uint8_t sub, const uint8_t* pData, uint16_t length) override {
    return Take(slave, sub, pData, length);
  }
  int WriteWord(uint8_t slave, uint16_t sub, const uint8_t* pData, uint16_t length) override {
    return Take(slave, sub, pData, length);
  }
  std::vector<Transfer> transfers;
  size_t failAt = SIZE_MAX;
  int failCode = 0;

 private:
  // The failing transfer is recorded before its code is returned, so a run that fails at index N
  // leaves N + 1 transfers.
  int Take(uint8_t slave, uint16_t sub, const uint8_t* pData, uint16_t length) {
    transfers.push_back({slave, sub, Bytes(pData, pData + length)});
    return transfers.size() - 1 == failAt ? failCode : 0;
  }
};

class ScalerFlashWriterTest : public ::testing::Test {
 protected:
  // std::make_unique value-initializes the block; AddBank appends at bankTable.count.
  ScalerFlashWriterTest() : mBlock(std::make_unique<flashwright::IspParamBlock>()) {}

  void AddBank(int kBank, const std::string& kPath, int kOffsetInFile) {
    auto& table = mBlock->bankTable;
    table.bank[table.count] = kBank;
    table.entry[table.count].offsetInFile = kOffsetInFile;
    platform::CopyToUtf16Field(platform::Utf8ToUtf16(kPath), table.entry[table.count].path,
                               flashwright::kPathUnits);
    ++table.count;
  }

  testsupport::TempDir mTemp;
  std::unique_ptr<flashwright::IspParamBlock> mBlock;
  RecordingLink mLink;
};

TEST_F(ScalerFlashWriterTest, EachBankIsErasedSelectedAndItsNonBlankPagesWritten) {
  // Bank 3 from the file's second 64 KiB: two pages of 'b' and one blank page between them.
  std::string second = std::string(kPageBytes, 'b') + std::string(kPageBytes, '\xFF') + std::string(10, 'c');
  // The 10 bytes of 'c' fill only part of the third page and the writer pads the bank with 0xFF,
  // so bank 3 has two non-blank pages and bank 1, the first 64 KiB of 'a', has 1024.
  const std::string fw = mTemp.Write("fw.bin", std::string(kBankBytes, 'a') + second);
  AddBank(3, fw, 1);
  AddBank(1, fw, 0);
  std::vector<int> progress;
  ASSERT_EQ(ScalerFlashWriter(mLink).Write(*mBlock, [&](int kPercent) { progress.push_back(kPercent); }), 0);

  const size_t fullBank = kBankBytes / kPageBytes;
  // Erase and select for each bank, plus 2 pages for bank 3 and 1024 for bank 1.
  ASSERT_EQ(mLink.transfers.size(), 2 + 2 + 2 + fullBank);
  const auto& t = mLink.transfers;
  EXPECT_EQ(t[0].slave, kIspControlSlave);
  EXPECT_EQ(t[0].sub, kIspEraseBank);
  EXPECT_EQ(t[0].data, Bytes{3});
  EXPECT_EQ(t[1].sub, kIspSelectBank);
  EXPECT_EQ(t[1].data, Bytes{3});
  EXPECT_EQ(t[2].slave, kIspDataSlave);
  EXPECT_EQ(t[2].sub, 0);
  EXPECT_EQ(t[2].data, Bytes(kPageBytes, 'b'));
  EXPECT_EQ(t[3].sub, 2 * kPageBytes);  // the blank page is skipped
  EXPECT_EQ(Bytes(t[3].data.begin(), t[3].data.begin() + 10), Bytes(10, 'c'));
  // The short last page is sent whole, with its unread bytes as 0xFF.
  EXPECT_EQ(Bytes(t[3].data.begin() + 10, t[3].data.end()), Bytes(kPageBytes - 10, 0xFF));
  EXPECT_EQ(t[4].data, Bytes{1});
  EXPECT_EQ(t[5].data, Bytes{1});
  EXPECT_EQ(t.back().sub, kBankBytes - kPageBytes);

  // With 1026 pages, sent * 99 / 1026 passes through every value 0..99 once, and then 100 follows,
  // so the list is long, sorted and free of repeats.
  ASSERT_GE(progress.size(), 10u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end());
  EXPECT_EQ(progress.back(), 100);
}

// failAt is the transfer index the link fails; transfers is the count recorded by then.
struct FailureCase {
  const char* name;
  int bank;
  bool missingFile;
  size_t failAt;
  int expected;
  size_t transfers;
};

class WriterFailureTest : public ScalerFlashWriterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriterFailureTest, StopsAtTheFirstFailureWithItsCode) {
  const FailureCase& c = GetParam();
  // Three pages of 'f': transfers 0 and 1 are erase and select, and 2 to 4 are the pages, so
  // PageFails at index 3 stops on the second page with four recorded.
  const std::string fw = mTemp.Write("fw.bin", std::string(3 * kPageBytes, 'f'));
  AddBank(c.bank, c.missingFile ? mTemp.File("missing.bin") : fw, 0);
  mLink.failAt = c.failAt;
  mLink.failCode = 0x5709;
  bool done = false;
  EXPECT_EQ(ScalerFlashWriter(mLink).Write(*mBlock, [&](int kPercent) { done = done || kPercent == 100; }),
            c.expected);
  EXPECT_EQ(mLink.transfers.size(), c.transfers);
  // 100 is reported only after every bank is written, so no failing run reaches it.
  EXPECT_FALSE(done);
}

// Each case's name field becomes its test name suffix.
INSTANTIATE_TEST_SUITE_P(Cases, WriterFailureTest,
                         ::testing::Values(FailureCase{"Unreadable", 1, true, SIZE_MAX, kFirmwareUnreadable, 0},
                                           FailureCase{"BankTooHigh", 256, false, SIZE_MAX, kBadBankTable, 0},
                                           FailureCase{"EraseFails", 1, false, 0, 0x5709, 1},
                                           FailureCase{"SelectFails", 1, false, 1, 0x5709, 2},
                                           FailureCase{"PageFails", 1, false, 3, 0x5709, 4}),
                         [](const auto& kInfo) { return std::string(kInfo.param.name); });

TEST_F(ScalerFlashWriterTest, BadTableCountSendsNothing) {
  mBlock->bankTable.count = flashwright::kMaxBanks + 1;
  // The count is checked before any file is read; a null progress callback is allowed because
  // Write tests it before each call.
  EXPECT_EQ(ScalerFlashWriter(mLink).Write(*mBlock, nullptr), kBadBankTable);
  EXPECT_TRUE(mLink.transfers.empty());
}

}  // namespace
