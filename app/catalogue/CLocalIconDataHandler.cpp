/*
 * Keeps an on-disk icon cache under the writable location. Saving merges the existing index into
 * the JSON object, writes each icon file, then rewrites the whole index atomically. Loading reads
 * the index back into a table of names and paths. The private part holds the file, directory, JSON
 * and path helpers, and mIconPaths records each icon this object wrote; replaceIconUrlToLocalPath
 * uses that table to point records at local files. Saving must come before replacing on the same
 * object, since only saving fills mIconPaths.
 */
#include "catalogue/CLocalIconDataHandler.h"

#include <QDebug>
#include <QUrl>

#include "CQFileConnector.h"
#include "CQStandardPathsConnector.h"
#include "catalogue/CAtomicFileWriter.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CLocalCachePaths.h"
#include "catalogue/CLocalIconDataHandlerPrivate.h"

namespace {
// Appended to the cache folder, so it carries its own separator; e.g. folder W gives
// W/iconPath.json.
const QString kIndexFile = QStringLiteral("/iconPath.json");
}

CLocalIconDataHandler::CLocalIconDataHandler(std::shared_ptr<CQFileConnector> kFile,
                                             std::shared_ptr<CQDirConnector> kDir,
                                             std::shared_ptr<CJsonObject> kJson,
                                             std::shared_ptr<CQStandardPathsConnector> kPaths)
    : mpPrivate(std::make_unique<CLocalIconDataHandlerPrivate>()) {
  mpPrivate->mpFile = std::move(kFile);
  mpPrivate->mpDir = std::move(kDir);
  mpPrivate->mpJson = std::move(kJson);
  mpPrivate->mpPaths = std::move(kPaths);
}

CLocalIconDataHandler::~CLocalIconDataHandler() = default;

// Returns an empty table when the cache folder is empty, the index is absent or it cannot be
// opened. Otherwise, an index {"A":{"iconPath":"W/A/app.ico"}} with that file present gives {A:
// W/A/app.ico}.
QHash<QString, QString> CLocalIconDataHandler::loadLocalIconPathHash() {
  const char kTag[] = "CLocalIconDataHandler::loadLocalIconPathHash";
  QHash<QString, QString> table;
  const QString kFolder = CLocalCachePaths::cacheFolder(mpPrivate->mpPaths->writableLocation(), kTag);
  const QString kIndexPath = kFolder + kIndexFile;
  if (kFolder.isEmpty() || !mpPrivate->mpFile->exists(kIndexPath)) {
    return table;
  }
  mpPrivate->mpFile->setFileName(kIndexPath);
  if (!mpPrivate->mpFile->openReadOnly()) {
    qWarning() << "[" << kTag << "]" << "loadOldIconData : Cannot open icon data file:"
               << mpPrivate->mpFile->fileName();
    return table;
  }
  mpPrivate->mpJson->parseFromText(mpPrivate->mpFile->readAll());
  mpPrivate->mpFile->close();
  for (const QString& kName : mpPrivate->mpJson->keys()) {
    const QString kPath = mpPrivate->mpJson->getString({kName, QStringLiteral("iconPath")});
    // An entry whose file is gone would keep the icon from ever being downloaded again.
    if (!kPath.isEmpty() && mpPrivate->mpFile->exists(kPath)) {
      table.insert(kName, kPath);
    }
  }
  return table;
}

void CLocalIconDataHandler::saveIconDataHash(const QHash<QString, QByteArray>& kIcons) {
  const char kTag[] = "CLocalIconDataHandler::saveIconDataHash";
  const QString kFolder = CLocalCachePaths::cacheFolder(mpPrivate->mpPaths->writableLocation(), kTag);
  const QString kIndexPath = kFolder + kIndexFile;
  if (!kFolder.isEmpty()) {
    // Loading first keeps entries from earlier runs, since the index is rewritten from the JSON
    // object as a whole.
    mpPrivate->loadOldIconData(kIndexPath);
    for (auto it = kIcons.cbegin(); it != kIcons.cend(); ++it) {
      mpPrivate->saveApplicationIconData(kFolder, it.key(), it.value());
    }
  }
  // An empty folder also ends here, so no icon is saved and the warning shows only the bare index
  // file name.
  if (kFolder.isEmpty() || !CAtomicFileWriter::write(kIndexPath, mpPrivate->mpJson->toText())) {
    qWarning() << "[" << kTag << "]" << "Cannot open icon data file:" << kIndexPath;
    return;
  }
  qInfo() << "[" << kTag << "]" << "Successfully saveIconDataHash";
}

void CLocalIconDataHandler::replaceIconUrlToLocalPath(
    std::vector<CApplicationBasicProperties>& kRecords) {
  const char kTag[] = "CLocalIconDataHandler::replaceIconUrlToLocalPath";
  for (CApplicationBasicProperties& record : kRecords) {
    const auto kFound = mpPrivate->mIconPaths.constFind(record.applicationName);
    if (kFound == mpPrivate->mIconPaths.constEnd()) {
      continue;
    }
    record.iconUrl = QUrl::fromLocalFile(kFound.value()).toString();
    qInfo() << "[" << kTag << "]" << record.applicationName << ": " << record.iconUrl;
  }
  qInfo() << "[" << kTag << "]" << "Successfully replaceIconUrlToLoalPath";
}
