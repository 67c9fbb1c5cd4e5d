/*
 * Assembles the catalogue and content API addresses from the endpoints, a server mode and fixed
 * path pieces. Catalogue documents sit under a root made of the base address, an environment
 * folder and the platform folder; the root is built once and then cached. The explore address and
 * the detail request body read the mode again on every call. Application names must pass the name
 * guard before they become a path segment.
 */
#include "catalogue/CRemoteInfo.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <mutex>

#include "catalogue/CApplicationNameGuard.h"

namespace {

const QString kPlatformPath = QStringLiteral("/windows");
const QString kSeparator = QStringLiteral("/");
const QString kListDocument = QStringLiteral("applicationList.json");
const QString kInfoDocument = QStringLiteral("applicationInfo.json");
const QString kSupportDocument = QStringLiteral("supportMonitor.json");
const QString kSelfUpdateFolder = QStringLiteral("/orbiscope");
const QString kDetailFolder = QStringLiteral("/applicationDetail");
const QString kLanguageFolder = QStringLiteral("/en");
const QString kDetailDocument = QStringLiteral("applicationDetail.json");
const QString kExploreQuery = QStringLiteral("?env=");

// Mode 0 gives dev and 1 gives test; any other value, including the default 2, gives official.
QString environmentPath(int64_t kMode) {
  if (kMode == 0) {
    return QStringLiteral("/dev");
  }
  if (kMode == 1) {
    return QStringLiteral("/test");
  }
  return QStringLiteral("/official");
}

// Drops the leading slash, so mode 2 gives official.
QString environmentWord(int64_t kMode) { return environmentPath(kMode).mid(1); }

}  // namespace

class CRemoteInfoPrivate {
 public:
  explicit CRemoteInfoPrivate(const CRemoteEndpoints& kEndpoints) : mEndpoints(kEndpoints) {}

  // Built once, on first use, unless a replacement was set; later mode changes leave it.
  QString rootUrl() {
    std::lock_guard<std::mutex> lock(mRootMutex);
    if (mRoot.isEmpty()) {
      mRoot = mEndpoints.catalogueBaseUrl + environmentPath(mMode.load()) + kPlatformPath;
    }
    return mRoot;
  }

  QString applicationDocumentUrl(const QString& kName, const QString& kTail) {
    // A name the guard rejects yields an empty address rather than an address with that segment in
    // it.
    if (!CApplicationNameGuard::isSafe(kName)) {
      return QString();
    }
    return rootUrl() + kSeparator + CApplicationNameGuard::toUrlSegment(kName) + kTail;
  }

  const CRemoteEndpoints mEndpoints;
  std::atomic<int64_t> mMode{2};
  std::mutex mRootMutex;
  QString mRoot;
};

CRemoteInfo::CRemoteInfo() : CRemoteInfo(CRemoteEndpoints::fromEnvironment()) {}

CRemoteInfo::CRemoteInfo(const CRemoteEndpoints& kEndpoints)
    : mpPrivate(std::make_unique<CRemoteInfoPrivate>(kEndpoints)) {}

CRemoteInfo::~CRemoteInfo() = default;

void CRemoteInfo::setServerMode(int64_t kMode) { mpPrivate->mMode.store(kMode); }

// The environment folder comes from the mode at the moment of this call; the platform folder is
// appended as in rootUrl.
void CRemoteInfo::setRootUrl(QString kUrl) {
  std::lock_guard<std::mutex> lock(mpPrivate->mRootMutex);
  mpPrivate->mRoot = kUrl + environmentPath(mpPrivate->mMode.load()) + kPlatformPath;
}

QString CRemoteInfo::getApplicationListUrl() {
  return mpPrivate->rootUrl() + kSeparator + kListDocument;
}

QString CRemoteInfo::getApplicationInfoUrl(QString kApplicationName) {
  return mpPrivate->applicationDocumentUrl(kApplicationName, kSeparator + kInfoDocument);
}

QString CRemoteInfo::getSupportMonitorUrl(QString kApplicationName) {
  return mpPrivate->applicationDocumentUrl(kApplicationName, kSeparator + kSupportDocument);
}

QString CRemoteInfo::getSoftwareUpdateInfoUrl() {
  return mpPrivate->rootUrl() + kSelfUpdateFolder + kSeparator + kInfoDocument;
}

QString CRemoteInfo::getExploreContentUrl() {
  return mpPrivate->mEndpoints.contentApiBaseUrl + mpPrivate->mEndpoints.explorePath +
         kExploreQuery + environmentWord(mpPrivate->mMode.load());
}

QString CRemoteInfo::getApplicationDetailUrl(QString kApplicationName) {
  // Example: root, then the encoded name, then /applicationDetail/en/applicationDetail.json.
  return mpPrivate->applicationDocumentUrl(
      kApplicationName, kDetailFolder + kLanguageFolder + kSeparator + kDetailDocument);
}

QString CRemoteInfo::getApplicationDetailApiUrl() {
  return mpPrivate->mEndpoints.contentApiBaseUrl + mpPrivate->mEndpoints.detailApiPath;
}

// Example: mode 0 and display name X give an indented JSON object with env dev, os windows and
// displayName X.
QByteArray CRemoteInfo::getApplicationDetailRequestBody(QString kDisplayName) {
  QJsonObject body;
  body.insert(QStringLiteral("env"), environmentWord(mpPrivate->mMode.load()));
  body.insert(QStringLiteral("os"), kPlatformPath.mid(1));
  body.insert(QStringLiteral("displayName"), kDisplayName);
  return QJsonDocument(body).toJson(QJsonDocument::Indented);
}
