/*
 * Builds cache paths as plain strings, returning empty instead of a path when the base folder is
 * unknown or the name guard refuses the name.
 */
#include "catalogue/CLocalCachePaths.h"

#include <QDebug>

#include "catalogue/CApplicationNameGuard.h"

QString CLocalCachePaths::cacheFolder(const QString& kWritableLocation, const char* kTag) {
  // Only warns; the empty value is still returned, and callers test for it.
  if (kWritableLocation.isEmpty()) {
    qWarning() << "[" << kTag << "]" << "No local data folder";
  }
  return kWritableLocation;
}

QString CLocalCachePaths::applicationFolder(const QString& kCacheFolder, const QString& kName) {
  if (kCacheFolder.isEmpty() || !CApplicationNameGuard::isSafe(kName)) {
    return QString();
  }
  return kCacheFolder + QLatin1Char('/') + kName;
}
