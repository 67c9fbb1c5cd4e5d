/*
 * Accepts only a single path component as a name and percent-encodes it as one address segment.
 */
#include "catalogue/CApplicationNameGuard.h"

#include <QUrl>

bool CApplicationNameGuard::isSafe(const QString& kName) {
  if (kName.isEmpty() || kName == QLatin1String(".") || kName == QLatin1String("..")) {
    return false;
  }
  // A NUL character is rejected as well.
  return !kName.contains(QLatin1Char('/')) && !kName.contains(QLatin1Char('\\')) &&
         !kName.contains(QChar(0));
}

QString CApplicationNameGuard::toUrlSegment(const QString& kName) {
  return QString::fromLatin1(QUrl::toPercentEncoding(kName));
}
