// The parameter block and the signature request as bytes: defaults at their offsets, the
// bank table filled and cleared.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "OptionStageRunner.h"
#include "flashwright/BankMap.h"
#include "flashwright/EnginePaths.h"
#include "flashwright/IspParamBlock.h"
#include "flashwright/ParseOptions.h"
#include "flashwright/ParsedOptions.h"
#include "flashwright/SignRequestBlock.h"
#include "text/TextConvert.h"

using namespace flashwright;

namespace {

// memcpy reads four bytes at any offset without relying on alignment, in the machine's byte order.
int32_t IntAt(const unsigned char* pBytes, size_t kOffset) {
  int32_t value = 0;
  std::memcpy(&value, pBytes + kOffset, sizeof(value));
  return value;
}

TEST(IspParamBlock, DefaultsAtTheirOffsets) {
  // The block's size runs past 278984 bytes, so it is allocated on the heap. Its constructed
  // defaults are then checked byte by byte at fixed offsets.
  const auto block = std::make_unique<IspParamBlock>();
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.get());
  struct Expected {
    size_t offset;
    int32_t value;
  };
  const Expected ints[] = {{0, 0}, {12, 1}, {40, 2}, {52, -1}, {76, 5}, {88, 0}, {278984, 4}};
  for (const auto& e : ints) EXPECT_EQ(IntAt(bytes, e.offset), e.value) << e.offset;
  EXPECT_EQ(bytes[56], 0x94);
  EXPECT_EQ(bytes[80], 1);
  EXPECT_EQ(bytes[81], 0);
  // A run of 1220 bytes must all be 0xFF.
  for (size_t i = 274576; i < 274576 + 1220; ++i) ASSERT_EQ(bytes[i], 0xFF) << i;
  EXPECT_EQ(bytes[276356], 0xFF);
  EXPECT_EQ(bytes[276357], 0xFF);
  // Within the next run of 259 bytes every byte is 0xFF except the third, which is 1. The byte
  // after the run is 0.
  EXPECT_EQ(bytes[276358], 0x01);
  for (size_t i = 276359; i < 276356 + 259; ++i) ASSERT_EQ(bytes[i], 0xFF) << i;
  EXPECT_EQ(bytes[276356 + 259], 0);

  // Everything else is zero: versionLocation, mergeFwGen, slaveMode (4), slaveAddress,
  // extFwType, firstExtFlashSize, the flag bytes, the i2c request and udMode are not.
  size_t nonZero = 0;
  // The total of nonzero bytes is fixed, so any default added, lost or changed to or from zero
  // alters the count.
  for (size_t i = 0; i < sizeof(IspParamBlock); ++i) nonZero += bytes[i] != 0;
  EXPECT_EQ(nonZero, 1u + 1u + 4u + 1u + 1u + 1u + 1220u + 259u + 1u);
}

TEST(SignRequestBlock, ConstructedZero) {
  SignRequestBlock sign;
  // Filling with 0x5A first means every zero read afterwards was written by SignRequestBlock{},
  // not left over in the memory.
  std::memset(&sign, 0x5A, sizeof(sign));
  new (&sign) SignRequestBlock{};
  const auto* bytes = reinterpret_cast<const unsigned char*>(&sign);
  for (size_t i = 0; i < sizeof(sign); ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST(IspParamBlock, FillAndClearBankTable) {
  const auto block = std::make_unique<IspParamBlock>();
  BankMap map;
  BankEntry entry{};
  entry.firmwareIndex = 2;
  ASSERT_TRUE(CopyToWideField("/fw/b.bin", entry.path, kPathUnits));
  // Banks are inserted as 9, 3, 4 with offsets bank - 3. The table comes out in ascending bank
  // order, so entry[2] is bank 9 with offset 6.
  for (int bank : {9, 3, 4}) {
    entry.offsetInFile = bank - 3;
    map[bank] = entry;
  }
  ASSERT_TRUE(block->FillBankTable(map));
  EXPECT_EQ(block->bankTable.count, 3);
  EXPECT_EQ(block->bankTable.bank[0], 3);
  EXPECT_EQ(block->bankTable.bank[1], 4);
  EXPECT_EQ(block->bankTable.bank[2], 9);
  EXPECT_EQ(block->bankTable.entry[2].offsetInFile, 6);
  EXPECT_EQ(block->bankTable.entry[0].firmwareIndex, 2);
  EXPECT_EQ(platform::Utf16ToUtf8(platform::Utf16FromField(block->bankTable.entry[1].path,
                                                            kPathUnits)),
            "/fw/b.bin");

  block->ClearBankTable();
  const auto* table = reinterpret_cast<const unsigned char*>(&block->bankTable);
  for (size_t i = 0; i < sizeof(IspBankTable); ++i) ASSERT_EQ(table[i], 0) << i;

  // 513 banks: the count is written and the fill fails.
  for (int bank = 0; bank < 513; ++bank) map[bank] = entry;
  EXPECT_FALSE(block->FillBankTable(map));
  EXPECT_EQ(block->bankTable.count, 513);
}

// A file of 65537 bytes with start bank 3: banks 3 and 4, offsets 0 and 1.
TEST(BankMap, FileBanksFromItsStartBank) {
  OptionStageRunner runner;
  runner.MakeFile("a.bin", 65537);
  runner.MakeFile("empty.bin", 0);
  EXPECT_EQ(CountFileBanks(runner.Dir() + "a.bin"), 2);
  EXPECT_EQ(CountFileBanks(runner.Dir() + "empty.bin"), 0);
  // A directory and a missing file both give -1; an empty file gives 0 banks.
  EXPECT_EQ(CountFileBanks(runner.Dir()), -1);
  EXPECT_EQ(CountFileBanks(runner.Dir() + "none.bin"), -1);

  ASSERT_EQ(runner.Run({"--erase"}), 1);
  IspOptionSet& set = runner.Set();
  // The --erase run only prepares the option set. Its action code is then set to 4 by hand before
  // BuildBankMap reads it.
  set.param.actionCode = 4;
  ASSERT_TRUE(AddFirmwarePath(set, 0, "a.bin"));
  ParsedOptions parsed;
  ASSERT_TRUE(AddStartBank(set, parsed, 0, "3"));
  BankMap map;
  ASSERT_EQ(BuildBankMap(set, map), BankMapResult::kOk);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(3).offsetInFile, 0);
  EXPECT_EQ(map.at(4).offsetInFile, 1);
  EXPECT_EQ(map.at(4).firmwareIndex, 0);
  EXPECT_EQ(map.at(4).reserved, 0);

  // Actions without banks leave the map empty.
  set.param.actionCode = 3;
  BankMap none;
  EXPECT_EQ(BuildBankMap(set, none), BankMapResult::kOk);
  EXPECT_TRUE(none.empty());
}

TEST(EnginePaths, NarrowFieldKeepsItsTerminator) {
  char field[8];
  // A field of 8 holds seven characters plus the terminator. An eighth character fails and leaves
  // the field empty. The wide field of 4 likewise holds three units.
  EXPECT_TRUE(CopyToNarrowField("1234567", field, sizeof(field)));
  EXPECT_STREQ(field, "1234567");
  EXPECT_FALSE(CopyToNarrowField("12345678", field, sizeof(field)));
  EXPECT_STREQ(field, "");
  char16_t wide[4];
  EXPECT_TRUE(CopyToWideField("abc", wide, 4));
  EXPECT_FALSE(CopyToWideField("abcd", wide, 4));
  EXPECT_EQ(wide[0], u'\0');
}

}  // namespace
