#pragma once

// Paths of the local catalogue cache under the application's local data folder W.

#include <QString>

class CLocalCachePaths {
 public:
  // W, or empty (with a warning) when the system names no such folder: nothing is then
  // written to or read from a path relative to the file-system root.
  static QString cacheFolder(const QString& kWritableLocation, const char* kTag);
  // W + "/" + name, or empty when the name is not a single path component.
  static QString applicationFolder(const QString& kCacheFolder, const QString& kName);
};
