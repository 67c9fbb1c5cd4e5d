#pragma once

// Turns the registered firmware files into the banks to program.

#include <cstdint>
#include <string>

#include "flashwright/IspParamBlock.h"

namespace flashwright {

class IspOptionSet;

enum class BankMapResult {
  kOk,
  kFailed,        // message printed
  kTooManyBanks,  // more than 512 banks; the caller reports it
};

// Number of 64 KiB banks of the file at kResolvedPath (rounded up), -1 when it cannot be
// opened as a regular file.
int64_t CountFileBanks(const std::string& kResolvedPath);

// For the programming actions (and recordver with version location fwbin or fwbincmd):
// every bank of every registered firmware file, each naming its file and index. Stops as
// soon as the total would pass 512 banks. Other actions succeed with an empty map.
BankMapResult BuildBankMap(IspOptionSet& set, BankMap& map);

}  // namespace flashwright
