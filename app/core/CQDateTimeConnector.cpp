/*
 * Reads the current local date as yyyy-MM-dd in the Gregorian calendar, and the epoch seconds cast
 * to 32 bits.
 */
#include "CQDateTimeConnector.h"

#include <QCalendar>
#include <QDate>
#include <QDateTime>

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
}

QString CQDateTimeConnector::currentDateString() {
  return QDate::currentDate().toString(kDateFormat, QCalendar(QCalendar::System::Gregorian));
}

quint32 CQDateTimeConnector::currentSecsSinceEpoch() {
  return static_cast<quint32>(QDateTime::currentDateTime().toSecsSinceEpoch());
}
