#pragma once

// Reads the supported-monitors document {"supportMonitor": [model names]}.

#include <QSet>
#include <QString>
#include <memory>

class CJsonObject;

class CApplicationSupportMonitorHandler {
 public:
  CApplicationSupportMonitorHandler() = default;
  // Lower-cased model names into kMonitors (emptied first); false when the member is
  // missing or not a JSON array.
  virtual bool parseSupportMonitorsFromJson(std::shared_ptr<CJsonObject> kJson,
                                            QSet<QString>& kMonitors);
};
