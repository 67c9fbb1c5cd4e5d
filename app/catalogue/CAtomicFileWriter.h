#pragma once

// Writes a whole file or nothing: the bytes go to a temporary file beside the target, which
// replaces the target only when everything was written. A reader never sees half a file.

#include <QByteArray>
#include <QString>

class CAtomicFileWriter {
 public:
  // False when the file could not be opened, written or put in place; the target then keeps
  // its old content.
  static bool write(const QString& kPath, const QByteArray& kData);
};
