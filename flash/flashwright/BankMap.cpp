/*
 * Expands the registered firmware files into one map entry per 64 KiB bank, keyed by bank number,
 * but only for actions that program banks. For each file it resolves the path against moduleDir,
 * counts the file's banks, rejects any overlap with banks already placed, enforces the 512-bank
 * cap, and then writes one entry per bank holding that bank's index within the file.
 */
#include "flashwright/BankMap.h"

#include "flashwright/EnginePaths.h"
#include "flashwright/IspOptionSet.h"
#include "text/TextConvert.h"

namespace flashwright {
namespace {

constexpr int64_t kBankBytes = 65536;

// Code 8 needs banks only with version location 4 or 6. Every code not listed needs none.
bool ActionNeedsBanks(int kActionCode, int kVersionLocation) {
  switch (kActionCode) {
    case 4: case 5: case 6: case 7: case 17: case 26: case 27: case 28:
      return true;
    case 8:
      return kVersionLocation == 4 || kVersionLocation == 6;
    default:
      return false;
  }
}

}  // namespace

int64_t CountFileBanks(const std::string& kResolvedPath) {
  const int64_t kSize = RegularFileSize(kResolvedPath);
  if (kSize < 0) return -1;
  // Rounds up: a 65537-byte file gives 2 banks, and an empty file gives 0, so it adds no entries.
  return (kSize + kBankBytes - 1) / kBankBytes;
}

BankMapResult BuildBankMap(IspOptionSet& set, BankMap& map) {
  if (!ActionNeedsBanks(set.param.actionCode, set.param.versionLocation)) {
    return BankMapResult::kOk;
  }
  Console& console = set.console;
  if (set.firmwareMap.empty()) {
    // With a firmware search in use, an empty file list is not an error.
    if (set.param.searchFwUsed) return BankMapResult::kOk;
    console.Print("Program fw bin path should not be empty!\n");
    return BankMapResult::kFailed;
  }
  for (const auto& [index, firmware] : set.firmwareMap) {
    const std::string resolved = ResolvePath(set.moduleDir, platform::WideToUtf8(firmware.path));
    const int64_t count = CountFileBanks(resolved);
    if (count < 0) {
      console.Print("File open fail! %s\n", resolved.c_str());
      return BankMapResult::kFailed;
    }
    const int64_t start = firmware.startBank;
    // Every placed bank is its own key, so the first key at or after start reveals any overlap.
    // For example, a file starting at bank 2 with 3 banks clashes with an existing bank 4 but not
    // with bank 5.
    const auto clash = map.lower_bound(static_cast<int>(start));
    if (clash != map.end() && clash->first < start + count) {
      console.Print("Program fw bank duplicate!\n");
      return BankMapResult::kFailed;
    }
    // Counted before anything is added, so a huge file never builds a huge map.
    if (static_cast<int64_t>(map.size()) + count > kMaxBanks) return BankMapResult::kTooManyBanks;
    BankEntry entry{};
    entry.firmwareIndex = firmware.firmwareIndex;
    // Fails when the resolved path does not fit in 260 UTF-16 units.
    if (!CopyToWideField(resolved, entry.path, kPathUnits)) {
      console.Print("Parameter illegal! --fw%d %s \n", index, resolved.c_str());
      return BankMapResult::kFailed;
    }
    for (int64_t i = 0; i < count; ++i) {
      entry.offsetInFile = static_cast<int32_t>(i);
      // Every bank shares the file's path and index; only offsetInFile changes.
      map[static_cast<int>(start + i)] = entry;
    }
  }
  return BankMapResult::kOk;
}

}  // namespace flashwright
