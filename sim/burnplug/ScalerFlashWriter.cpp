#include "burnplug/ScalerFlashWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "desk/DeskFile.h"
#include "text/TextConvert.h"

namespace simburnplug {
namespace {

bool ReadBank(const std::string& kPath, int kOffsetInFile, std::vector<char>& bank) {
  std::ifstream in(kPath, std::ios::binary);
  if (!in) return false;
  bank.assign(kBankBytes, static_cast<char>(0xFF));
  in.seekg(static_cast<std::streamoff>(kOffsetInFile) * kBankBytes);
  if (!in) return false;
  in.read(bank.data(), kBankBytes);
  return in.gcount() > 0 || in.eof();
}

// Replaces the image in one rename, so no reader sees half a flash.
bool WriteImage(const std::string& kPath, const std::vector<char>& kImage) {
  const std::string temporary = kPath + ".burnplug.tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(kImage.data(), static_cast<std::streamsize>(kImage.size()));
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), kPath.c_str()) == 0;
}

}  // namespace

int ScalerFlashWriter::Write(const flashwright::IspParamBlock& kBlock,
                             const std::function<void(int)>& kProgress) {
  const auto& table = kBlock.bankTable;
  if (table.count < 0 || table.count > flashwright::kMaxBanks) return kBadBankTable;
  std::vector<std::pair<int, std::vector<char>>> banks;
  for (int k = 0; k < table.count; ++k) {
    const auto& entry = table.entry[k];
    const std::string path = platform::Utf16ToUtf8(
        platform::Utf16FromField(entry.path, flashwright::kPathUnits));
    std::vector<char> bank;
    if (table.bank[k] < 0 || !ReadBank(path, entry.offsetInFile, bank)) {
      return kFirmwareUnreadable;
    }
    banks.emplace_back(table.bank[k], std::move(bank));
    if (kProgress) kProgress(k * 100 / table.count);
  }

  if (mDeskPath.empty()) return kNoDeskScaler;
  simdesk::DeskFile desk(mDeskPath);
  int result = kNoDeskScaler;
  std::string error;
  const bool updated = desk.Update(
      [&](simdesk::Desk& kDesk, std::vector<std::string>& journal) {
        const simdesk::Desk::Scaler* scaler = nullptr;
        for (const auto& candidate : kDesk.scalers) {
          if (mScalerId.empty() || candidate.id == mScalerId) {
            scaler = &candidate;
            break;
          }
        }
        if (scaler == nullptr || scaler->flashImage.empty()) return false;
        const std::string imagePath = desk.Resolve(scaler->flashImage);
        std::vector<char> image;
        {
          std::ifstream in(imagePath, std::ios::binary);
          image.assign(std::istreambuf_iterator<char>(in), {});
        }
        for (const auto& [bankNumber, bytes] : banks) {
          const size_t start = static_cast<size_t>(bankNumber) * kBankBytes;
          if (image.size() < start + kBankBytes) image.resize(start + kBankBytes, static_cast<char>(0xFF));
          std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(start));
        }
        if (!WriteImage(imagePath, image)) {
          result = kFlashWriteFailed;
          return false;
        }
        journal.push_back("burnplug flash " + scaler->id + " banks " + std::to_string(banks.size()));
        result = 0;
        return false;  // the desk itself is unchanged; only the image was rewritten
      },
      &error);
  if (!updated) return kNoDeskScaler;
  if (result == 0 && kProgress) kProgress(100);
  return result;
}

}  // namespace simburnplug
