#include "DeviceChooser.h"

#include "text/TextConvert.h"

namespace linkpost {

DeviceChooser::DeviceChooser(const HubDevInfo* pRecords, uint32_t count, std::vector<uint32_t> candidates)
    : mCandidates(std::move(candidates)) {
  if (pRecords == nullptr || count < 2 || mCandidates.size() < 2) {
    mCandidates.clear();
    return;
  }
  for (const uint32_t index : mCandidates) {
    // A candidate beyond the records has no text to show; it keeps its place in the list.
    const HubDevInfo* record = index < count ? &pRecords[index] : nullptr;
    const auto field = [&](const char16_t* pField, size_t units) {
      return record == nullptr ? std::u16string() : platform::Utf16FromField(pField, units);
    };
    const std::u16string level = platform::Utf8ToUtf16(std::to_string(record ? int32_t(record->level) : 0));
    const std::u16string port = platform::Utf8ToUtf16(std::to_string(record ? int32_t(record->port) : 0));
    mEntries.push_back(u"Pid: 0x" + field(record ? record->pid : nullptr, kHubIdUnits) + u", Vid: 0x" +
                       field(record ? record->vid : nullptr, kHubIdUnits) + u", Level: " + level + u", Port " +
                       port + u", Path:" + field(record ? record->path : nullptr, kHubTextUnits));
  }
}

void DeviceChooser::Show(DeviceChooserView& view) {
  mAccepted = false;
  mChosen = 0;
  mSelection = -1;
  if (!mEntries.empty()) Select(0);
  view.ShowEntries(mEntries, mSelection);
  view.RunModal(*this);
}

void DeviceChooser::Select(int entry) {
  if (entry < 0 || entry >= static_cast<int>(mEntries.size())) return;
  mSelection = entry;
  mChosen = mCandidates[static_cast<size_t>(entry)];
}

void DeviceChooser::Ok() {
  mAccepted = true;
  if (mSelection >= 0 && mSelection < static_cast<int>(mEntries.size())) {
    mChosen = mCandidates[static_cast<size_t>(mSelection)];
  }
}

}  // namespace linkpost
