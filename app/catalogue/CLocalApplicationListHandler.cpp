/*
 * Saves and loads the cached list of application names. A save has CApplicationListDataHandler
 * fill the shared CJsonObject, then writes its text atomically to the list file in W. A load opens
 * that file through the shared CQFileConnector, parses it into the same CJsonObject and asks the
 * list handler for the names. An empty W makes a save log and stop, and a load return an empty
 * list.
 */
#include "catalogue/CLocalApplicationListHandler.h"

#include <QDebug>

#include "CQDirConnector.h"
#include "CQFileConnector.h"
#include "CQStandardPathsConnector.h"
#include "catalogue/CApplicationListDataHandler.h"
#include "catalogue/CAtomicFileWriter.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CLocalCachePaths.h"

namespace {
// Appended to W; starts with a slash, so an empty W would give a root-relative path, which the
// checks below prevent.
const QString kListFile = QStringLiteral("/applicationList.json");
}

class CLocalApplicationListHandlerPrivate {
 public:
  std::shared_ptr<CApplicationListDataHandler> mpListHandler;
  std::shared_ptr<CQFileConnector> mpFile;
  std::shared_ptr<CQDirConnector> mpDir;
  std::shared_ptr<CJsonObject> mpJson;
  std::shared_ptr<CQStandardPathsConnector> mpPaths;
};

CLocalApplicationListHandler::CLocalApplicationListHandler(
    std::shared_ptr<CApplicationListDataHandler> kListHandler,
    std::shared_ptr<CQFileConnector> kFile, std::shared_ptr<CQDirConnector> kDir,
    std::shared_ptr<CJsonObject> kJson, std::shared_ptr<CQStandardPathsConnector> kPaths)
    : mpPrivate(std::make_unique<CLocalApplicationListHandlerPrivate>()) {
  mpPrivate->mpListHandler = std::move(kListHandler);
  mpPrivate->mpFile = std::move(kFile);
  mpPrivate->mpDir = std::move(kDir);
  mpPrivate->mpJson = std::move(kJson);
  mpPrivate->mpPaths = std::move(kPaths);
}

CLocalApplicationListHandler::~CLocalApplicationListHandler() = default;

void CLocalApplicationListHandler::saveApplicationNameList(QStringList kNames) {
  const char kTag[] = "CLocalApplicationListHandler::saveApplicationNameList";
  const QString kFolder =
      CLocalCachePaths::cacheFolder(mpPrivate->mpPaths->writableLocation(), kTag);
  // Fills the JSON object before checking the folder, so the shared object holds the new list even
  // when nothing is written.
  mpPrivate->mpListHandler->setApplicationNameListToJson(kNames, mpPrivate->mpJson);
  const QString kPath = kFolder + kListFile;
  // One warning covers both a missing W and a failed write; in either case the old list file, if
  // any, stays intact.
  if (kFolder.isEmpty() || !CAtomicFileWriter::write(kPath, mpPrivate->mpJson->toText())) {
    qWarning() << "[" << kTag << "]"
               << "saveApplicationNameList : Cannot open application list file:" << kPath;
    return;
  }
  qInfo() << "[" << kTag << "]" << "saveApplicationNameList : Success";
}

QStringList CLocalApplicationListHandler::loadApplicationNameList() {
  const char kTag[] = "CLocalApplicationListHandler::loadApplicationNameList";
  const QString kFolder =
      CLocalCachePaths::cacheFolder(mpPrivate->mpPaths->writableLocation(), kTag);
  if (kFolder.isEmpty()) {
    return QStringList();
  }
  // The file connector is shared with other handlers, so its name is set again on every load.
  mpPrivate->mpFile->setFileName(kFolder + kListFile);
  if (!mpPrivate->mpFile->openReadOnly()) {
    qWarning() << "[" << kTag << "]"
               << "loadApplicationNameList : Cannot open application list file:"
               << mpPrivate->mpFile->fileName();
    return QStringList();
  }
  mpPrivate->mpJson->parseFromText(mpPrivate->mpFile->readAll());
  // Closed right after reading so the shared connector is free for the next user.
  mpPrivate->mpFile->close();
  qInfo() << "[" << kTag << "]" << "loadApplicationNameList : Successfully loadApplicationNameList";
  return mpPrivate->mpListHandler->getApplicationNameListFromJson(mpPrivate->mpJson);
}
