/*
 * Reads region facts from the system; the nation code is always returned empty.
 */
#include "CSystemRegionInfo.h"

#include <QLocale>
#include <QTimeZone>

QString CSystemRegionInfo::userNationCode() { return QString(); }

QString CSystemRegionInfo::systemLocaleName() { return QLocale::system().name(); }

QString CSystemRegionInfo::systemTimeZoneId() {
  return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}
