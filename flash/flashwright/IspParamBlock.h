/*
 * Defines the fixed binary block that carries every validated setting to the ISP plug-in. The
 * static asserts pin each field's offset and the total of 279000 bytes, so any change of type,
 * order or array length breaks the build rather than the interface. Fields named reserved plus a
 * number sit at that byte offset and only keep the later fields in place. The constructor and the
 * bank-table helpers are implemented in the matching source file.
 */
#pragma once

// The validated command line as the ISP plug-in receives it. Every offset, width, default
// and reserved gap is part of the binary interface.

#include <cstddef>
#include <cstdint>
#include <map>
#include <type_traits>

#include "flashwright/BankEntry.h"
#include "flashwright/I2cWriteRequest.h"
#include "flashwright/IspBankTable.h"
#include "flashwright/VersionInFlash.h"

namespace flashwright {

// Sized so that userFlagData runs from offset 274576 up to 275796, where userFlagAddress begins.
constexpr int kMaxUserFlagBytes = 1220;
// The 16 bytes of merge-write data end at 278980, where sendUdiMode begins.
constexpr int kMaxMergeWriteBytes = 16;

// Bank number -> the bank's entry, in ascending bank order.
using BankMap = std::map<int, BankEntry>;

// It is standard layout and trivially copyable, as asserted below. That lets the constructor zero
// it with memset and lets a whole block be copied by plain assignment.
struct IspParamBlock {
  // Every field at its default.
  IspParamBlock();

  // Count 0, every bank number and entry cleared.
  void ClearBankTable();
  // The banks of kMap in ascending order. More than 512 banks fail, the count written.
  bool FillBankTable(const BankMap& kMap);

  int32_t actionCode;
  int32_t signType;
  int32_t swMode;
  int32_t versionLocation;
  int32_t userDefinedVersionMode;
  int32_t mergeWrite;
  int32_t mergeInfoType;
  int32_t commId;
  int32_t edpMode;
  int32_t infoType;
  int32_t mergeFwGen;
  int32_t sendExtraCmd;
  int32_t fwDataMode;
  int32_t slaveMode;
  // A single byte; the three reserved bytes after it keep searchFwUsed at offset 60.
  uint8_t slaveAddress;
  uint8_t reserved57[3];
  int32_t searchFwUsed;
  int32_t reserved64;
  int32_t compareVer;
  int32_t ispChannel;
  int32_t extFwType;
  // Two bytes, padded by reserved82 so that newBoot stays at 84.
  uint16_t firstExtFlashSize;
  uint8_t reserved82[2];
  int32_t newBoot;
  int32_t factory;
  int32_t reserved92;
  // Ten start banks, indexes 0 to 9, taking 40 bytes from 96 up to the bank table at 136.
  int32_t startBank[10];
  // Takes 274436 bytes, from offset 136 up to 274572.
  IspBankTable bankTable;
  int32_t userFlagCount;
  uint8_t userFlagData[kMaxUserFlagBytes];
  int32_t userFlagAddress;
  int32_t reserved275800;
  // Occupies the 20 bytes from 275804 up to 275824.
  VersionInFlash versionInFlash;
  int32_t reserved275824;
  int32_t dumpAddress;
  int32_t dumpLength;
  // By the asserted offsets each UTF-16 path field spans 520 bytes, so kPathUnits is 260 units.
  char16_t dumpName[kPathUnits];
  // Takes 260 bytes, ending at 276616 where ddcciFlag starts.
  I2cWriteRequest i2cWrite;
  int32_t ddcciFlag;
  char16_t settingsFile[kPathUnits];
  char16_t logPath[kPathUnits];
  char16_t outputDir[kPathUnits];
  char16_t dataPath[kPathUnits];
  // Unlike the other paths this one holds narrow chars: 260 bytes, from 278700 up to 278960.
  char bootPath[kPathUnits];
  int32_t mergeWriteCount;
  uint8_t mergeWriteData[kMaxMergeWriteBytes];
  int32_t sendUdiMode;
  int32_t udMode;
  int32_t udEvent;
  uint8_t updateTime[2];
  uint8_t reserved278994[2];
  // The last two fields; bankEraseCount ends exactly at byte 279000.
  uint16_t bankEraseIndex;
  uint16_t bankEraseCount;
};

static_assert(std::is_standard_layout_v<IspParamBlock>);
static_assert(std::is_trivially_copyable_v<IspParamBlock>);
static_assert(sizeof(IspParamBlock) == 279000);
static_assert(offsetof(IspParamBlock, actionCode) == 0);
static_assert(offsetof(IspParamBlock, signType) == 4);
static_assert(offsetof(IspParamBlock, swMode) == 8);
static_assert(offsetof(IspParamBlock, versionLocation) == 12);
static_assert(offsetof(IspParamBlock, userDefinedVersionMode) == 16);
static_assert(offsetof(IspParamBlock, mergeWrite) == 20);
static_assert(offsetof(IspParamBlock, mergeInfoType) == 24);
static_assert(offsetof(IspParamBlock, commId) == 28);
static_assert(offsetof(IspParamBlock, edpMode) == 32);
static_assert(offsetof(IspParamBlock, infoType) == 36);
static_assert(offsetof(IspParamBlock, mergeFwGen) == 40);
static_assert(offsetof(IspParamBlock, sendExtraCmd) == 44);
static_assert(offsetof(IspParamBlock, fwDataMode) == 48);
static_assert(offsetof(IspParamBlock, slaveMode) == 52);
static_assert(offsetof(IspParamBlock, slaveAddress) == 56);
static_assert(offsetof(IspParamBlock, reserved57) == 57);
static_assert(offsetof(IspParamBlock, searchFwUsed) == 60);
static_assert(offsetof(IspParamBlock, reserved64) == 64);
static_assert(offsetof(IspParamBlock, compareVer) == 68);
static_assert(offsetof(IspParamBlock, ispChannel) == 72);
static_assert(offsetof(IspParamBlock, extFwType) == 76);
static_assert(offsetof(IspParamBlock, firstExtFlashSize) == 80);
static_assert(offsetof(IspParamBlock, reserved82) == 82);
static_assert(offsetof(IspParamBlock, newBoot) == 84);
static_assert(offsetof(IspParamBlock, factory) == 88);
static_assert(offsetof(IspParamBlock, reserved92) == 92);
static_assert(offsetof(IspParamBlock, startBank) == 96);
static_assert(offsetof(IspParamBlock, bankTable) == 136);
static_assert(offsetof(IspParamBlock, userFlagCount) == 274572);
static_assert(offsetof(IspParamBlock, userFlagData) == 274576);
static_assert(offsetof(IspParamBlock, userFlagAddress) == 275796);
static_assert(offsetof(IspParamBlock, reserved275800) == 275800);
static_assert(offsetof(IspParamBlock, versionInFlash) == 275804);
static_assert(offsetof(IspParamBlock, reserved275824) == 275824);
static_assert(offsetof(IspParamBlock, dumpAddress) == 275828);
static_assert(offsetof(IspParamBlock, dumpLength) == 275832);
static_assert(offsetof(IspParamBlock, dumpName) == 275836);
static_assert(offsetof(IspParamBlock, i2cWrite) == 276356);
static_assert(offsetof(IspParamBlock, ddcciFlag) == 276616);
static_assert(offsetof(IspParamBlock, settingsFile) == 276620);
static_assert(offsetof(IspParamBlock, logPath) == 277140);
static_assert(offsetof(IspParamBlock, outputDir) == 277660);
static_assert(offsetof(IspParamBlock, dataPath) == 278180);
static_assert(offsetof(IspParamBlock, bootPath) == 278700);
static_assert(offsetof(IspParamBlock, mergeWriteCount) == 278960);
static_assert(offsetof(IspParamBlock, mergeWriteData) == 278964);
static_assert(offsetof(IspParamBlock, sendUdiMode) == 278980);
static_assert(offsetof(IspParamBlock, udMode) == 278984);
static_assert(offsetof(IspParamBlock, udEvent) == 278988);
static_assert(offsetof(IspParamBlock, updateTime) == 278992);
static_assert(offsetof(IspParamBlock, reserved278994) == 278994);
static_assert(offsetof(IspParamBlock, bankEraseIndex) == 278996);
static_assert(offsetof(IspParamBlock, bankEraseCount) == 278998);

}  // namespace flashwright
