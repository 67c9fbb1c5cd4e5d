#pragma once

// Turns information and detail documents into records and records back into information
// documents. Stateless: one instance serves every fetch task at once.

#include <memory>

class CJsonObject;
class CApplicationBasicProperties;
class CApplicationDetailProperties;

class CApplicationDataHandler {
 public:
  CApplicationDataHandler() = default;
  virtual ~CApplicationDataHandler() = default;

  // Fills kRecord in place; false when "type" or "isSupportAllMonitors" is unusable (the
  // fields read before that stay filled).
  bool ParseApplicationBasicPropertiesFromJson(std::shared_ptr<CJsonObject> kJson,
                                               CApplicationBasicProperties& kRecord);
  // Always true: no member is required.
  bool parseApplicationDetailFromJson(std::shared_ptr<CJsonObject> kJson,
                                      CApplicationDetailProperties& kDetail);
  // Leaves the record alone in kJson; "descriptions" is kept too so offline cards keep
  // their localized texts.
  void writeApplicationBasicPropertiesToJson(const CApplicationBasicProperties& kRecord,
                                             std::shared_ptr<CJsonObject> kJson);
};
