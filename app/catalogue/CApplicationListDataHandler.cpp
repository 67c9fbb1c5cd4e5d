/*
 * Converts between a JSON document and the list of application names kept under its list key.
 * Reading gives an empty list when the object is null, the key is missing or the value is not an
 * array, and it skips elements that cannot convert to a string. Writing empties the document
 * before it stores the list.
 */
#include "catalogue/CApplicationListDataHandler.h"

#include <QDebug>

#include "catalogue/CJsonObject.h"

namespace {
const QString kListKey = QStringLiteral("applicationList");
}

QStringList CApplicationListDataHandler::getApplicationNameListFromJson(
    std::shared_ptr<CJsonObject> kJson) {
  QVariant value;
  if (!kJson || !kJson->getValue({kListKey}, value, QVariant())) {
    qWarning() << "[" << "CApplicationListDataHandler::getApplicationNameListFromJson" << "]"
               << "getApplicationNameListFromJson : Fail to get value from json";
    return QStringList();
  }
  // Only a JSON array is a list: Qt would turn a string into a list of its letters.
  if (!CJsonObject::isJsonArray(value)) {
    qWarning() << "[" << "CApplicationListDataHandler::getApplicationNameListFromJson" << "]"
               << "getApplicationNameListFromJson : Fail to convert value to list";
    return QStringList();
  }
  QStringList names;
  for (const QVariant& kElement : value.toList()) {
    if (kElement.canConvert<QString>()) {
      names.append(kElement.toString());
    }
  }
  return names;
}

void CApplicationListDataHandler::setApplicationNameListToJson(const QStringList& kNames,
                                                               std::shared_ptr<CJsonObject> kJson) {
  // Clearing first drops every other key, so afterwards the document holds only the list.
  kJson->clear();
  kJson->setValue({kListKey}, QVariant(kNames), 0);
}
