/*
 * Builds the user-facing model name by removing every " Series", in any case, e.g. "ABC Series"
 * gives "ABC".
 */
#include "CMonitorModelNameConverter.h"

namespace {
const QString kModelNameSuffix = QStringLiteral(" Series");
}

QString CMonitorModelNameConverter::getModelName(const QString& kEdidModelName) {
  QString name = kEdidModelName;
  name.remove(kModelNameSuffix, Qt::CaseInsensitive);
  return name;
}
