/*
 * Holds the two steps of saving icons: merging the existing index into the shared JSON object,
 * then writing one icon file per application and recording it in both the JSON object and
 * mIconPaths.
 */
#include "catalogue/CLocalIconDataHandlerPrivate.h"

#include <QDebug>

#include "CQDirConnector.h"
#include "CQFileConnector.h"
#include "catalogue/CAtomicFileWriter.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CLocalCachePaths.h"

void CLocalIconDataHandlerPrivate::loadOldIconData(const QString& kIndexPath) {
  if (!mpFile->exists(kIndexPath)) {
    return;
  }
  mpFile->setFileName(kIndexPath);
  if (!mpFile->openReadOnly()) {
    qWarning() << "[" << "CLocalIconDataHandlerPrivate::loadOldIconData" << "]"
               << "loadOldIconData : Cannot open icon data file:" << mpFile->fileName();
    return;
  }
  mpJson->parseFromText(mpFile->readAll());
  mpFile->close();
}

void CLocalIconDataHandlerPrivate::saveApplicationIconData(const QString& kCacheFolder,
                                                           const QString& kName,
                                                           const QByteArray& kData) {
  const char kTag[] = "CLocalIconDataHandlerPrivate::saveApplicationIconData";
  const QString kFolder = CLocalCachePaths::applicationFolder(kCacheFolder, kName);
  if (kFolder.isEmpty()) {
    qWarning() << "[" << kTag << "]" << "Refused application name" << kName;
    return;
  }
  if (kData.isEmpty()) {
    qWarning() << "[" << kTag << "]" << "No icon to save for" << kName;
    return;
  }
  mpDir->mkpath(kFolder);
  const QString kPath = kFolder + QStringLiteral("/app.ico");
  if (!CAtomicFileWriter::write(kPath, kData)) {
    // The index keeps whatever it said before; it never points at a file not written now.
    qWarning() << "[" << kTag << "]" << "Cannot open icon file:" << kPath;
    return;
  }
  mpJson->setValue({kName, QStringLiteral("iconPath")}, kPath, 0);
  mIconPaths.insert(kName, kPath);
}
