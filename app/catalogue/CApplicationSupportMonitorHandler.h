#pragma once

// Reads the supported-monitors document {"supportMonitor": [model names]}.

#include <QByteArray>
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
  // Parses kText into kJson first. A text that does not parse fails with an empty set: the
  // document kJson held before (another application's) is never read in its place.
  bool parseSupportMonitorsFromText(const QByteArray& kText, std::shared_ptr<CJsonObject> kJson,
                                    QSet<QString>& kMonitors);
};
