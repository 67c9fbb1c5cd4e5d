/*
 * Builds one text line per candidate record, then lets a view run the choice: Show resets the
 * outcome and preselects the first entry, and Select and Ok turn an entry position into that
 * candidate's record index, which the caller then reads through Accepted and ChosenIndex.
 */
#include "DeviceChooser.h"

#include "text/TextConvert.h"

namespace linkpost {

DeviceChooser::DeviceChooser(const HubDevInfo* pRecords, uint32_t count, std::vector<uint32_t> candidates)
    : mCandidates(std::move(candidates)) {
  // With no records, fewer than 2 records or fewer than 2 candidates the list stays empty, so Show
  // presents nothing and ChosenIndex stays 0.
  if (pRecords == nullptr || count < 2 || mCandidates.size() < 2) {
    mCandidates.clear();
    return;
  }
  static const HubDevInfo kBlank{};
  for (const uint32_t index : mCandidates) {
    // A candidate beyond the records has nothing to show; it keeps its place in the list.
    const HubDevInfo& r = index < count ? pRecords[index] : kBlank;
    mEntries.push_back(u"Pid: 0x" + platform::Utf16FromField(r.pid, kHubIdUnits) + u", Vid: 0x" +
                       platform::Utf16FromField(r.vid, kHubIdUnits) + u", Level: " +
                       platform::Utf8ToUtf16(std::to_string(int32_t(r.level))) + u", Port " +
                       platform::Utf8ToUtf16(std::to_string(int32_t(r.port))) + u", Path:" +
                       platform::Utf16FromField(r.path, kHubTextUnits));
  }
}

void DeviceChooser::Show(DeviceChooserView& view) {
  mAccepted = false;
  mChosen = 0;
  mSelection = -1;
  // Preselecting lets Ok alone pick the first candidate.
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
