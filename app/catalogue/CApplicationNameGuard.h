#pragma once

// An application name from the catalogue's list names a folder on the server and in the
// cache. Only a single path component is allowed to get that far.

#include <QString>

class CApplicationNameGuard {
 public:
  // False for an empty name, "." and "..", and a name holding "/" or "\".
  static bool isSafe(const QString& kName);
  // The name percent-encoded as one path segment of an address (blanks, "%", "?", "#"
  // and every other reserved character encoded).
  static QString toUrlSegment(const QString& kName);
};
