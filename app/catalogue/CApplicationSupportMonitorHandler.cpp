/*
 * Fills a set with the lower-cased strings listed under supportMonitor, either from an already
 * parsed document or from text that is parsed first.
 */
#include "catalogue/CApplicationSupportMonitorHandler.h"

#include <QDebug>

#include "catalogue/CJsonObject.h"

bool CApplicationSupportMonitorHandler::parseSupportMonitorsFromJson(
    std::shared_ptr<CJsonObject> kJson, QSet<QString>& kMonitors) {
  // Emptied first, so every failing return leaves an empty set.
  kMonitors.clear();
  QVariant value;
  if (!kJson || !kJson->getValue({QStringLiteral("supportMonitor")}, value, QVariant())) {
    qWarning() << "[" << "CApplicationSupportMonitorHandler::parseSupportMonitorsFromJson" << "]"
               << "parseSupportMonitorsFromJson : Fail to get support monitor in json";
    return false;
  }
  if (!CJsonObject::isJsonArray(value)) {
    qWarning() << "[" << "CApplicationSupportMonitorHandler::parseSupportMonitorsFromJson" << "]"
               << "parseSupportMonitorsFromJson : Fail to convert value to list";
    return false;
  }
  // Elements that cannot convert to a string are skipped; names differing only in case collapse,
  // so "ABC" and "abc" give one entry.
  for (const QVariant& kElement : value.toList()) {
    if (kElement.canConvert<QString>()) {
      kMonitors.insert(kElement.toString().toLower());
    }
  }
  return true;
}

bool CApplicationSupportMonitorHandler::parseSupportMonitorsFromText(
    const QByteArray& kText, std::shared_ptr<CJsonObject> kJson, QSet<QString>& kMonitors) {
  kMonitors.clear();
  // A null document or unparsable text fails before anything is read.
  if (!kJson || !kJson->parseFromText(kText)) {
    return false;
  }
  return parseSupportMonitorsFromJson(kJson, kMonitors);
}
