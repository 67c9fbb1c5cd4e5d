#pragma once

#include <memory>
#include <vector>

#include "CApplicationBasicProperties.h"

class CApplicationInfo;
class CApplicationSupportMonitorHandler;
class CHyperApplicationDetector;
class CJsonObject;
class CQFileConnector;

// Makes the live entries of one catalogue, all sharing the same four collaborators.
class CApplicationInfoFactory {
 public:
  CApplicationInfoFactory(std::shared_ptr<CHyperApplicationDetector> pDetector,
                          std::shared_ptr<CQFileConnector> pFile, std::shared_ptr<CJsonObject> pJson,
                          std::shared_ptr<CApplicationSupportMonitorHandler> pSupportHandler);
  virtual ~CApplicationInfoFactory() = default;

  // One entry per record, indexes from 0 in the records' order; nothing is detected yet.
  virtual std::vector<std::shared_ptr<CApplicationInfo>> createApplicationInfoList(
      const std::vector<CApplicationBasicProperties>& kRecords);

 private:
  std::shared_ptr<CHyperApplicationDetector> mpDetector;
  std::shared_ptr<CQFileConnector> mpFile;
  std::shared_ptr<CJsonObject> mpJson;
  std::shared_ptr<CApplicationSupportMonitorHandler> mpSupportHandler;
};
