#pragma once

// The device chooser that probing opens when more than one device answers: title "Select
// Auto Detect Hidlane Device", one drop-down entry per candidate record. The presenter
// holds every rule; a view shows its entries and plays the user's part.

#include <cstdint>
#include <string>
#include <vector>

#include "chipgate/HubDevInfo.h"

namespace linkpost {

class DeviceChooser;

class DeviceChooserView {
 public:
  virtual ~DeviceChooserView() = default;
  virtual void ShowEntries(const std::vector<std::u16string>& kEntries, int selected) = 0;
  // Runs modally: selects, then ends with the presenter's Ok or Cancel.
  virtual void RunModal(DeviceChooser& chooser) = 0;
};

class DeviceChooser {
 public:
  static constexpr const char16_t* kTitle = u"Select Auto Detect Hidlane Device";

  // The listed records (count of them) and the indices of the candidate records.
  DeviceChooser(const HubDevInfo* pRecords, uint32_t count, std::vector<uint32_t> candidates);
  virtual ~DeviceChooser() = default;

  // Opens the chooser on view and runs it; then read Accepted and ChosenIndex.
  void Show(DeviceChooserView& view);

  // Entries only with records, a count of at least 2 and at least 2 candidates.
  const std::vector<std::u16string>& Entries() const { return mEntries; }
  int Selection() const { return mSelection; }

  // The user's actions, virtual so that a view in another library reaches this object's code.
  // A selection outside the list is ignored.
  virtual void Select(int entry);
  virtual void Ok();
  virtual void Cancel() { mAccepted = false; }

  bool Accepted() const { return mAccepted; }
  // A record index; 0 until something is chosen.
  uint32_t ChosenIndex() const { return mChosen; }

 private:
  std::vector<uint32_t> mCandidates;
  std::vector<std::u16string> mEntries;
  int mSelection = -1;
  bool mAccepted = false;
  uint32_t mChosen = 0;
};

}  // namespace linkpost
