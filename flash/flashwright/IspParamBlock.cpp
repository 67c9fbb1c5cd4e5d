/*
 * The constructor zeroes the whole block first, then sets each field whose default is not zero, so
 * any field not named here starts at 0.
 */
#include "flashwright/IspParamBlock.h"

#include <cstring>

namespace flashwright {

IspParamBlock::IspParamBlock() {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  versionLocation = 1;
  mergeFwGen = 2;
  slaveMode = -1;
  slaveAddress = 0x94;
  extFwType = 5;
  firstExtFlashSize = 1;
  std::memset(userFlagData, 0xFF, sizeof(userFlagData));
  i2cWrite.first = 0xFF;
  i2cWrite.second = 0xFF;
  i2cWrite.length = 1;
  std::memset(i2cWrite.data, 0xFF, sizeof(i2cWrite.data));
  udMode = 4;
}

void IspParamBlock::ClearBankTable() {
  std::memset(static_cast<void*>(&bankTable), 0, sizeof(bankTable));
}

bool IspParamBlock::FillBankTable(const BankMap& kMap) {
  // The count is stored before the size check, clamped to the int32 range. On failure the bank and
  // entry arrays keep their earlier contents.
  bankTable.count = static_cast<int32_t>(kMap.size() > 0x7FFFFFFF ? 0x7FFFFFFF : kMap.size());
  if (kMap.size() > static_cast<size_t>(kMaxBanks)) return false;
  std::memset(bankTable.bank, 0, sizeof(bankTable.bank));
  std::memset(static_cast<void*>(bankTable.entry), 0, sizeof(bankTable.entry));
  int k = 0;
  // std::map iterates in ascending key order, which gives the ascending bank order that
  // IspBankTable documents.
  for (const auto& [bank, entry] : kMap) {
    bankTable.bank[k] = bank;
    bankTable.entry[k] = entry;
    ++k;
  }
  return true;
}

}  // namespace flashwright
