/*
 * Writes the banks named in a parameter block's bank table to the scaler over an I2cLink. Write
 * first reads every bank into memory and counts its non-blank 64-byte pages. It then sends, bank
 * by bank in table order, erase and select on the control port and each non-blank page on the data
 * port, with progress measured against that count.
 */
#include "burnplug/ScalerFlashWriter.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "text/TextConvert.h"

namespace simburnplug {
namespace {

// The bank is filled with 0xFF before reading, so a file that ends inside it leaves the tail
// blank. The offset counts whole banks, so 2 seeks to byte 131072.
bool ReadBank(const std::string& kPath, int kOffsetInFile, std::vector<uint8_t>& bank) {
  std::ifstream in(kPath, std::ios::binary);
  if (!in) return false;
  bank.assign(kBankBytes, 0xFF);
  in.seekg(static_cast<std::streamoff>(kOffsetInFile) * kBankBytes);
  if (!in) return false;
  in.read(reinterpret_cast<char*>(bank.data()), kBankBytes);
  return in.gcount() > 0 || in.eof();
}

bool Blank(const uint8_t* pPage) {
  return std::all_of(pPage, pPage + kPageBytes, [](uint8_t b) { return b == 0xFF; });
}

}  // namespace

int ScalerFlashWriter::Write(const flashwright::IspParamBlock& kBlock, const std::function<void(int)>& kProgress) {
  const auto& table = kBlock.bankTable;
  if (table.count < 0 || table.count > flashwright::kMaxBanks) return kBadBankTable;
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> banks;
  size_t pages = 0;
  for (int k = 0; k < table.count; ++k) {
    // Bank numbers go out as one byte, so only 0..255 pass.
    if (table.bank[k] < 0 || table.bank[k] > 0xFF) return kBadBankTable;
    const std::string path =
        platform::Utf16ToUtf8(platform::Utf16FromField(table.entry[k].path, flashwright::kPathUnits));
    std::vector<uint8_t> bank;
    if (!ReadBank(path, table.entry[k].offsetInFile, bank)) return kFirmwareUnreadable;
    for (size_t at = 0; at < bank.size(); at += kPageBytes) pages += Blank(&bank[at]) ? 0 : 1;
    banks.emplace_back(static_cast<uint8_t>(table.bank[k]), std::move(bank));
  }

  size_t sent = 0;
  int reported = -1;
  for (const auto& [number, bytes] : banks) {
    int result = mLink.Write(kIspControlSlave, kIspEraseBank, &number, 1);
    if (result == 0) result = mLink.Write(kIspControlSlave, kIspSelectBank, &number, 1);
    if (result != 0) return result;
    for (size_t at = 0; at < bytes.size(); at += kPageBytes) {
      if (Blank(&bytes[at])) continue;
      // The sub-address is the page's offset in its bank, e.g. 128 for the third page.
      result = mLink.WriteWord(kIspDataSlave, static_cast<uint16_t>(at), &bytes[at], kPageBytes);
      if (result != 0) return result;
      // Scaled to 99 so that 100 comes only after the last page; a percentage equal to the last
      // one reported is not sent again.
      const int percent = static_cast<int>(++sent * 99 / pages);
      if (kProgress && percent != reported) kProgress(reported = percent);
    }
  }
  if (kProgress) kProgress(100);
  return 0;
}

}  // namespace simburnplug
