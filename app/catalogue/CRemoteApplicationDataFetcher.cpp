/*
 * Fetches one catalogue application in two stages. fetchBasic puts the information document, icon
 * and supported monitors into mBasic; fetchDetail then posts mBasic's display name to the detail
 * API and fills mDetail. Both stages reuse one GET fetcher and one JSON object, re-targeting and
 * re-parsing at every step, so the steps must run one after another on one thread. A record is
 * stored only after its stage fully succeeds. A display name found in a fixed table also sets the
 * process names.
 */
#include "catalogue/CRemoteApplicationDataFetcher.h"

#include <QDebug>
#include <QUrl>

#include "catalogue/CApplicationDataHandler.h"
#include "catalogue/CApplicationNameGuard.h"
#include "catalogue/CApplicationSupportMonitorHandler.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CRemoteDataFetcher.h"
#include "catalogue/CRemoteInfo.h"

namespace {

// One table row; the display name must match exactly for the row to apply.
struct ProcessNames {
  const char* displayName;
  const char* processName;
  const char* alternativeProcessName;  // nullptr: unchanged
};

// Maps a display name to the process name, and an optional alternative, that applyProcessNames
// writes into a record.
const ProcessNames kProcessNameTable[] = {
    {"Tintwise Display Manager", "TintwiseDisplayManager", nullptr},
    {"Tintwise Sense", "TintwiseSense", nullptr},
    {"Quillon Manager", "QuillonManager", nullptr},
    {"Kindlewick Refresh Kit", "KWRefreshKit", "KW Refresh Kit"},
    {"Pressmark Helm", "PressmarkHelm", nullptr},
    {"Ravensky Arena Helm", "RavenskyArenaHelm", nullptr},
    {"Huetrace+", "Huetrace", nullptr},
};

// Shared by fetchBasic, fetchDetail and fetchData in their log lines.
const char kTag[] = "CRemoteApplicationDataFetcher::fetchData";

}  // namespace

class CRemoteApplicationDataFetcherPrivate {
 public:
  // A local path set before fetchData wins and no request is made, so mIconData stays empty.
  // Otherwise the icon address from the information document is downloaded. E.g. a 404 answer has
  // status 404 and returns true, while a failed connection leaves status 0 and returns false.
  bool fetchIcon(CApplicationBasicProperties& kRecord) {
    if (!mLocalIconPath.isEmpty()) {
      kRecord.iconUrl = QUrl::fromLocalFile(mLocalIconPath).toString();
      return true;
    }
    mpFetcher->setTargetUrl(kRecord.iconUrl);
    if (!mpFetcher->fetchData()) {
      qWarning() << "[" << "CRemoteApplicationDataFetcherPrivate::fetchIcon" << "]"
                 << "Fail to fetch icon:" << kRecord.iconUrl;
      // The server answered with an error page: the application stays, without icon bytes
      // (an error page is never kept or cached as an icon) and with its remote address.
      return mpFetcher->getHttpStatus() != 0;
    }
    mIconData = mpFetcher->getData();
    return true;
  }

  // Fails when the support address cannot be fetched, parsed or read by the support handler; only
  // a parse failure clears kMonitors.
  bool fetchMonitorSupportListData(QSet<QString>& kMonitors) {
    const char kSupportTag[] = "CRemoteApplicationDataFetcherPrivate::fetchMonitorSupportListData";
    const QString kUrl = mpRemoteInfo->getSupportMonitorUrl(mApplicationName);
    mpFetcher->setTargetUrl(kUrl);
    if (!mpFetcher->fetchData()) {
      qWarning() << "[" << kSupportTag << "]" << "Fail to fetch:" << kUrl;
      return false;
    }
    const QByteArray kText = mpFetcher->getData();
    if (!mpJson->parseFromText(kText)) {
      kMonitors.clear();
      qWarning() << "[" << kSupportTag << "]" << "Fail to parse json from:" << kText;
      return false;
    }
    if (!mpSupportHandler->parseSupportMonitorsFromJson(mpJson, kMonitors)) {
      qWarning() << "[" << kSupportTag << "]" << "Fail to parse support monitor";
      return false;
    }
    qInfo() << "[" << kSupportTag << "]" << "Success";
    return true;
  }

  // Stops at the first matching row. Without a match, both process names stay as the information
  // document gave them, and a null alternative leaves that field alone.
  static void applyProcessNames(CApplicationBasicProperties& kRecord) {
    for (const ProcessNames& kRow : kProcessNameTable) {
      if (kRecord.displayName == QLatin1String(kRow.displayName)) {
        kRecord.processName = QString::fromLatin1(kRow.processName);
        if (kRow.alternativeProcessName != nullptr) {
          kRecord.alternativeProcessName = QString::fromLatin1(kRow.alternativeProcessName);
        }
        return;
      }
    }
  }

  // Works on a local record, so any failure leaves mBasic as it was, which is default before the
  // first success.
  bool fetchBasic() {
    CApplicationBasicProperties record;
    record.applicationName = mApplicationName;
    // The guard runs before the name is put into any address.
    if (!CApplicationNameGuard::isSafe(mApplicationName)) {
      qWarning() << "[" << kTag << "]" << mApplicationName
                 << "(ApplicationBasic) Refused application name";
      return false;
    }
    const QString kInfoUrl = mpRemoteInfo->getApplicationInfoUrl(mApplicationName);
    mpFetcher->setTargetUrl(kInfoUrl);
    if (!mpFetcher->fetchData()) {
      qWarning() << "[" << kTag << "]" << mApplicationName << "(ApplicationBasic) Fail to fetch:"
                 << kInfoUrl;
      return false;
    }
    const QByteArray kText = mpFetcher->getData();
    if (!mpJson->parseFromText(kText)) {
      qWarning() << "[" << kTag << "]" << mApplicationName
                 << "(ApplicationBasic) Fail to parse json from:" << kText;
      return false;
    }
    if (!mpDataHandler->ParseApplicationBasicPropertiesFromJson(mpJson, record)) {
      qWarning() << "[" << kTag << "]" << mApplicationName
                 << "(ApplicationBasic) Fail to parse Application Data From Json";
      return false;
    }
    if (!fetchIcon(record)) {
      qWarning() << "[" << kTag << "]" << mApplicationName
                 << "(ApplicationBasic) Fail Local Icon Path Empty & fetch icon";
      return false;
    }
    applyProcessNames(record);
    // Monitors are fetched only for applications that do not support all of them.
    if (!record.isSupportAllMonitors && !fetchMonitorSupportListData(record.latestSupportMonitors)) {
      qWarning() << "[" << kTag << "]" << mApplicationName
                 << "(ApplicationBasic) Fail to fetch Monitor Support List Data";
      return false;
    }
    mBasic = record;
    qInfo() << "[" << kTag << "]" << "(ApplicationBasic) Success setting applicationBasicProperties to"
            << mApplicationName;
    return true;
  }

  // Needs mBasic from a successful fetchBasic, since its display name forms the request body. An
  // empty reply counts as failure, including an empty successful one.
  bool fetchDetail() {
    CApplicationDetailProperties detail;
    const QString kDisplayName = mBasic.displayName;
    const QString kApiUrl = mpRemoteInfo->getApplicationDetailApiUrl();
    const QByteArray kReply = mpFetcher->getDetailJsonFromApiUrl(
        kApiUrl, mpRemoteInfo->getApplicationDetailRequestBody(kDisplayName));
    if (kReply.isEmpty()) {
      qWarning() << "[" << kTag << "]" << kDisplayName
                 << "(ApplicationDetail) Fail to get detail json file from:" << kApiUrl;
      return false;
    }
    if (!mpJson->parseFromText(kReply)) {
      qWarning() << "[" << kTag << "]" << kDisplayName
                 << "(ApplicationDetail) Fail to parse json from:" << kReply;
      return false;
    }
    if (!mpDataHandler->parseApplicationDetailFromJson(mpJson, detail)) {
      qWarning() << "[" << kTag << "]" << kDisplayName
                 << "(ApplicationDetail) Fail to parseApplicationDetailFromJson";
      return false;
    }
    // The catalogue's version wins over the detail document's.
    detail.version = mBasic.latestVersion;
    mDetail = detail;
    qInfo() << "[" << kTag << "]"
            << "(ApplicationDetail) Success setting applicationDetailProperties to" << kDisplayName;
    return true;
  }

  QString mApplicationName;
  std::shared_ptr<CRemoteDataFetcher> mpFetcher;
  std::shared_ptr<CJsonObject> mpJson;
  std::shared_ptr<CRemoteInfo> mpRemoteInfo;
  std::shared_ptr<CApplicationDataHandler> mpDataHandler;
  std::shared_ptr<CApplicationSupportMonitorHandler> mpSupportHandler;
  // Set only when fetchBasic fully succeeds.
  CApplicationBasicProperties mBasic;
  // Filled only by a successful icon download.
  QByteArray mIconData;
  // Set by setLocalIconPath before fetchData to skip the icon download.
  QString mLocalIconPath;
  CApplicationDetailProperties mDetail;
};

CRemoteApplicationDataFetcher::CRemoteApplicationDataFetcher(
    QString kApplicationName, std::shared_ptr<CRemoteDataFetcher> kFetcher,
    std::shared_ptr<CJsonObject> kJson, std::shared_ptr<CRemoteInfo> kRemoteInfo,
    std::shared_ptr<CApplicationDataHandler> kDataHandler,
    std::shared_ptr<CApplicationSupportMonitorHandler> kSupportHandler)
    : mpPrivate(std::make_unique<CRemoteApplicationDataFetcherPrivate>()) {
  mpPrivate->mApplicationName = std::move(kApplicationName);
  mpPrivate->mpFetcher = std::move(kFetcher);
  mpPrivate->mpJson = std::move(kJson);
  mpPrivate->mpRemoteInfo = std::move(kRemoteInfo);
  mpPrivate->mpDataHandler = std::move(kDataHandler);
  mpPrivate->mpSupportHandler = std::move(kSupportHandler);
}

CRemoteApplicationDataFetcher::~CRemoteApplicationDataFetcher() = default;

// Without remote info, no request is made. The && skips the detail stage when the basic one fails,
// so mDetail keeps its previous value.
bool CRemoteApplicationDataFetcher::fetchData() {
  if (!mpPrivate->mpRemoteInfo) {
    qWarning() << "[" << kTag << "]" << mpPrivate->mApplicationName << "No remote info";
    return false;
  }
  return mpPrivate->fetchBasic() && mpPrivate->fetchDetail();
}

CApplicationBasicProperties CRemoteApplicationDataFetcher::getApplicationBasicProperties() {
  return mpPrivate->mBasic;
}

CApplicationDetailProperties CRemoteApplicationDataFetcher::getApplicationDetailProperties() {
  return mpPrivate->mDetail;
}

// Empty when the icon came from the local path or could not be downloaded.
QByteArray CRemoteApplicationDataFetcher::getIconData() { return mpPrivate->mIconData; }

QString CRemoteApplicationDataFetcher::getApplicationName() { return mpPrivate->mApplicationName; }

bool CRemoteApplicationDataFetcher::isLocalIconPathEmpty() {
  return mpPrivate->mLocalIconPath.isEmpty();
}

void CRemoteApplicationDataFetcher::setLocalIconPath(QString kPath) {
  mpPrivate->mLocalIconPath = kPath;
}
