/*
 * Coordinates the local catalogue cache by delegating to three handlers. Saving writes each
 * application's record through the data handler, then the name list through the list handler.
 * Loading reads the name list first, then loads one record per name, so the list file decides
 * which applications come back and in what order. Icon calls pass straight to the icon handler.
 */
#include "catalogue/CLocalDataManager.h"

#include <QDebug>
#include <QStringList>

#include "CQDirConnector.h"
#include "CQStandardPathsConnector.h"
#include "catalogue/CLocalApplicationDataHandler.h"
#include "catalogue/CLocalApplicationListHandler.h"
#include "catalogue/CLocalCachePaths.h"
#include "catalogue/CLocalIconDataHandler.h"

class CLocalDataManagerPrivate {
 public:
  std::shared_ptr<CLocalApplicationDataHandler> mpDataHandler;
  std::shared_ptr<CLocalApplicationListHandler> mpListHandler;
  std::shared_ptr<CLocalIconDataHandler> mpIconHandler;
  std::shared_ptr<CQDirConnector> mpDir;
  std::shared_ptr<CQStandardPathsConnector> mpPaths;
};

CLocalDataManager::CLocalDataManager(std::shared_ptr<CLocalApplicationDataHandler> kDataHandler,
                                     std::shared_ptr<CLocalApplicationListHandler> kListHandler,
                                     std::shared_ptr<CLocalIconDataHandler> kIconHandler,
                                     std::shared_ptr<CQDirConnector> kDir,
                                     std::shared_ptr<CQStandardPathsConnector> kPaths)
    : mpPrivate(std::make_unique<CLocalDataManagerPrivate>()) {
  mpPrivate->mpDataHandler = std::move(kDataHandler);
  mpPrivate->mpListHandler = std::move(kListHandler);
  mpPrivate->mpIconHandler = std::move(kIconHandler);
  mpPrivate->mpDir = std::move(kDir);
  mpPrivate->mpPaths = std::move(kPaths);
}

CLocalDataManager::~CLocalDataManager() = default;

void CLocalDataManager::saveApplicationBasicPropertiesList(
    const std::vector<CApplicationBasicProperties>& kRecords) {
  const QString kFolder = CLocalCachePaths::cacheFolder(
      mpPrivate->mpPaths->writableLocation(), "CLocalDataManager::saveApplicationBasicPropertiesList");
  // With no W, the folder is not created; the handlers below then refuse their own writes and only
  // log.
  if (!kFolder.isEmpty()) {
    mpPrivate->mpDir->mkpath(kFolder);
  }
  QStringList names;
  for (const CApplicationBasicProperties& kRecord : kRecords) {
    // Records are written before the list, so the list file is always the last thing a save
    // changes.
    mpPrivate->mpDataHandler->saveApplicationBasicProperties(kRecord);
    // Each name is appended in record order, so a later load returns records in that same order.
    names.append(kRecord.applicationName);
  }
  mpPrivate->mpListHandler->saveApplicationNameList(names);
}

void CLocalDataManager::saveApplicationDetailPropertiesList(
    const std::vector<CApplicationDetailProperties>& /*kDetails*/) {}

std::vector<CApplicationBasicProperties> CLocalDataManager::loadLocalApplicationBasicPropertiesList() {
  std::vector<CApplicationBasicProperties> records;
  // An empty or unreadable list gives an empty vector; a name whose file is missing still adds a
  // default record.
  for (const QString& kName : mpPrivate->mpListHandler->loadApplicationNameList()) {
    records.push_back(mpPrivate->mpDataHandler->loadApplicationBasicProperties(kName));
  }
  // Logged even when no records were loaded.
  qInfo() << "[" << "CLocalDataManager::loadLocalApplicationBasicPropertiesList" << "]"
          << "loadLocalApplicationBasicPropertiesList : Successfully load "
             "applicationBasicPropertiesList from local";
  return records;
}

std::vector<CApplicationDetailProperties> CLocalDataManager::loadLocalApplicationDetailPropertiesList() {
  std::vector<CApplicationDetailProperties> details;
  // Uses the same cached name list, but each detail document is read from the detail folder rather
  // than from W.
  for (const QString& kName : mpPrivate->mpListHandler->loadApplicationNameList()) {
    details.push_back(mpPrivate->mpDataHandler->loadApplicationDetailProperties(kName));
  }
  qInfo() << "[" << "CLocalDataManager::loadLocalApplicationDetailPropertiesList" << "]"
          << "loadLocalApplicationDetailPropertiesList : Successfully load "
             "applicationDetailPropertiesList from local";
  return details;
}

QHash<QString, QString> CLocalDataManager::loadLocalIconPathHash() {
  // The icon handler alone decides where icons live; this method only forwards the call.
  return mpPrivate->mpIconHandler->loadLocalIconPathHash();
}

void CLocalDataManager::saveIconDataHash(const QHash<QString, QByteArray>& kIcons) {
  mpPrivate->mpIconHandler->saveIconDataHash(kIcons);
}

void CLocalDataManager::replaceIconUrlToLocalPath(std::vector<CApplicationBasicProperties>& kRecords) {
  // Changes kRecords in place, through the icon handler.
  mpPrivate->mpIconHandler->replaceIconUrlToLocalPath(kRecords);
}
