/*
 * Writes through QSaveFile, so a failed or short write cancels the temporary file and only
 * commit() replaces the target.
 */
#include "catalogue/CAtomicFileWriter.h"

#include <QSaveFile>

bool CAtomicFileWriter::write(const QString& kPath, const QByteArray& kData) {
  QSaveFile file(kPath);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  if (file.write(kData) != kData.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
