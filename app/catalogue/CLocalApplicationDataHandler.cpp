/*
 * Loads and saves per-application JSON documents through injected connectors. Each path comes from
 * CLocalCachePaths, which rejects unsafe names. The file is read through the shared
 * CQFileConnector into the shared CJsonObject, and CApplicationDataHandler maps that object to and
 * from the property records. Basic records live under the writable location W; detail documents
 * live under the detail folder. Every failure logs and returns a default-constructed record, so a
 * caller cannot tell a refused name from a missing file. One CJsonObject serves every call, so
 * each parse or fill is used before the next call starts.
 */
#include "catalogue/CLocalApplicationDataHandler.h"

#include <QCoreApplication>
#include <QDebug>

#include "CQDirConnector.h"
#include "CQFileConnector.h"
#include "CQStandardPathsConnector.h"
#include "catalogue/CApplicationDataHandler.h"
#include "catalogue/CAtomicFileWriter.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CLocalCachePaths.h"

namespace {
// Leading slash so the name can be appended straight to a folder path.
const QString kInfoFile = QStringLiteral("/applicationInfo.json");
}

class CLocalApplicationDataHandlerPrivate {
 public:
  // Opens, parses and closes kPath; false when it cannot be opened (warning) or parsed.
  bool read(const QString& kPath, const char* kTag, const char* kOpenWarning) {
    // The same file connector is reused for every read, so it is closed before returning on the
    // success path.
    mpFile->setFileName(kPath);
    if (!mpFile->openReadOnly()) {
      qWarning() << "[" << kTag << "]" << kOpenWarning << mpFile->fileName();
      return false;
    }
    // The file is closed whether or not parsing succeeded; a failed parse leaves the previous
    // document in mpJson.
    const bool kParsed = mpJson->parseFromText(mpFile->readAll());
    mpFile->close();
    return kParsed;
  }

  QString detailFolder() const {
    // An empty folder, the default, means the program's own folder.
    return mDetailFolder.isEmpty() ? QCoreApplication::applicationDirPath() : mDetailFolder;
  }

  std::shared_ptr<CApplicationDataHandler> mpDataHandler;
  std::shared_ptr<CQFileConnector> mpFile;
  std::shared_ptr<CQDirConnector> mpDir;
  std::shared_ptr<CJsonObject> mpJson;
  std::shared_ptr<CQStandardPathsConnector> mpPaths;
  QString mDetailFolder;
};

CLocalApplicationDataHandler::CLocalApplicationDataHandler(
    std::shared_ptr<CApplicationDataHandler> kDataHandler, std::shared_ptr<CQFileConnector> kFile,
    std::shared_ptr<CQDirConnector> kDir, std::shared_ptr<CJsonObject> kJson,
    std::shared_ptr<CQStandardPathsConnector> kPaths)
    : mpPrivate(std::make_unique<CLocalApplicationDataHandlerPrivate>()) {
  mpPrivate->mpDataHandler = std::move(kDataHandler);
  mpPrivate->mpFile = std::move(kFile);
  mpPrivate->mpDir = std::move(kDir);
  mpPrivate->mpJson = std::move(kJson);
  mpPrivate->mpPaths = std::move(kPaths);
}

CLocalApplicationDataHandler::~CLocalApplicationDataHandler() = default;

void CLocalApplicationDataHandler::setDetailFolder(const QString& kFolder) {
  mpPrivate->mDetailFolder = kFolder;
}

CApplicationBasicProperties CLocalApplicationDataHandler::loadApplicationBasicProperties(
    const QString& kName) {
  const char kTag[] = "CLocalApplicationDataHandler::loadApplicationBasicProperties";
  CApplicationBasicProperties record;
  // An empty W or a rejected name both leave kFolder empty, so nothing is read from a path
  // relative to the root.
  const QString kFolder = CLocalCachePaths::applicationFolder(
      CLocalCachePaths::cacheFolder(mpPrivate->mpPaths->writableLocation(), kTag), kName);
  if (kFolder.isEmpty()) {
    qWarning() << "[" << kTag << "]" << "loadApplicationBasicProperties : Refused application name"
               << kName;
    return record;
  }
  if (!mpPrivate->read(kFolder + kInfoFile, kTag,
                       "loadApplicationBasicProperties : Cannot open application info file:")) {
    return record;
  }
  // Only reached after a successful parse; fields absent from the document are left as the handler
  // sets them.
  mpPrivate->mpDataHandler->ParseApplicationBasicPropertiesFromJson(mpPrivate->mpJson, record);
  return record;
}

CApplicationDetailProperties CLocalApplicationDataHandler::loadApplicationDetailProperties(
    const QString& kName) {
  const char kTag[] = "CLocalApplicationDataHandler::loadApplicationDetailProperties";
  CApplicationDetailProperties detail;
  // Detail documents are read from the detail folder's "Json" subfolder, not from the cache under
  // W.
  const QString kFolder =
      CLocalCachePaths::applicationFolder(mpPrivate->detailFolder() + QStringLiteral("/Json"), kName);
  if (kFolder.isEmpty()) {
    qWarning() << "[" << kTag << "]" << "Refused application name" << kName;
    return detail;
  }
  if (!mpPrivate->read(kFolder + QStringLiteral("/applicationDetail.json"), kTag,
                       "Cannot open application info file:")) {
    return detail;
  }
  mpPrivate->mpDataHandler->parseApplicationDetailFromJson(mpPrivate->mpJson, detail);
  return detail;
}

void CLocalApplicationDataHandler::saveApplicationBasicProperties(
    const CApplicationBasicProperties& kRecord) {
  const char kTag[] = "CLocalApplicationDataHandler::saveApplicationBasicProperties";
  const QString kFolder = CLocalCachePaths::applicationFolder(
      CLocalCachePaths::cacheFolder(mpPrivate->mpPaths->writableLocation(), kTag),
      kRecord.applicationName);
  if (kFolder.isEmpty()) {
    qWarning() << "[" << kTag << "]" << "saveApplicationBasicProperties : Refused application name"
               << kRecord.applicationName;
    return;
  }
  // The application folder must exist before the atomic writer creates its temporary file inside
  // it.
  mpPrivate->mpDir->mkpath(kFolder);
  // Fills the shared JSON object, which is serialized on the next line before any other call can
  // reuse it.
  mpPrivate->mpDataHandler->writeApplicationBasicPropertiesToJson(kRecord, mpPrivate->mpJson);
  const QString kPath = kFolder + kInfoFile;
  // On failure the previous applicationInfo.json stays whole, because the atomic writer leaves the
  // target untouched.
  if (!CAtomicFileWriter::write(kPath, mpPrivate->mpJson->toText())) {
    qWarning() << "[" << kTag << "]"
               << "saveApplicationBasicProperties : Cannot open application info file:" << kPath;
  }
}
