/*
 * Builds one catalogue entry per record, giving each its position as its index and the same four
 * collaborators. Every entry of one list therefore shares a single detector, file connector, JSON
 * object and support handler.
 */
#include "CApplicationInfoFactory.h"

#include "CApplicationInfo.h"

CApplicationInfoFactory::CApplicationInfoFactory(std::shared_ptr<CHyperApplicationDetector> pDetector,
                                                 std::shared_ptr<CQFileConnector> pFile,
                                                 std::shared_ptr<CJsonObject> pJson,
                                                 std::shared_ptr<CApplicationSupportMonitorHandler> pSupportHandler)
    : mpDetector(std::move(pDetector)),
      mpFile(std::move(pFile)),
      mpJson(std::move(pJson)),
      mpSupportHandler(std::move(pSupportHandler)) {}

std::vector<std::shared_ptr<CApplicationInfo>> CApplicationInfoFactory::createApplicationInfoList(
    const std::vector<CApplicationBasicProperties>& kRecords) {
  std::vector<std::shared_ptr<CApplicationInfo>> entries;
  // Reserving up front means the vector never reallocates while it is filled.
  entries.reserve(kRecords.size());
  for (std::size_t i = 0; i < kRecords.size(); ++i) {
    // The size_t position is narrowed to int for the entry's index. The entries get no QObject
    // parent, so their lifetime is governed only by the shared pointers.
    entries.push_back(std::make_shared<CApplicationInfo>(static_cast<int>(i), kRecords[i], mpDetector, mpFile,
                                                         mpJson, mpSupportHandler));
  }
  return entries;
}
