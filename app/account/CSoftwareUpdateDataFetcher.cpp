/*
 * Fetches the update document through the injected remote fetcher, at the address the remote info
 * gives. It parses the document with the injected JSON object and keeps four texts from it.
 * setRemoteInfo must come before fetchData. The getters report only what the last successful
 * fetchData stored. The private object holds the collaborators and those texts, so the header only
 * forward-declares their types.
 */
#include "CSoftwareUpdateDataFetcher.h"

#include <QDebug>
#include <utility>

#include "catalogue/CJsonObject.h"
#include "catalogue/CRemoteDataFetcher.h"
#include "catalogue/CRemoteInfo.h"

// Holds the injected fetcher, JSON object and remote info, together with the texts of the last
// successful fetch.
class CSoftwareUpdateDataFetcherPrivate {
 public:
  std::shared_ptr<CRemoteDataFetcher> mpFetcher;
  std::shared_ptr<CJsonObject> mpJson;
  std::shared_ptr<CRemoteInfo> mpRemoteInfo;
  QString mLatestVersion;
  QString mDownloadUrl;
  QString mForceUpdateVersion;
  QString mForceUpdateFileUrl;
};

CSoftwareUpdateDataFetcher::CSoftwareUpdateDataFetcher(std::shared_ptr<CRemoteDataFetcher> pFetcher,
                                                       std::shared_ptr<CJsonObject> pJson)
    : mpPrivate(std::make_unique<CSoftwareUpdateDataFetcherPrivate>()) {
  mpPrivate->mpFetcher = std::move(pFetcher);
  mpPrivate->mpJson = std::move(pJson);
}

CSoftwareUpdateDataFetcher::~CSoftwareUpdateDataFetcher() = default;

void CSoftwareUpdateDataFetcher::setRemoteInfo(std::shared_ptr<CRemoteInfo> pRemoteInfo) {
  mpPrivate->mpRemoteInfo = std::move(pRemoteInfo);
}

bool CSoftwareUpdateDataFetcher::fetchData() {
  auto* d = mpPrivate.get();
  // With no remote info set, the address reads as empty. A fetch before setRemoteInfo therefore
  // fails at the check below and never dereferences a null pointer.
  const QString kUrl = d->mpRemoteInfo ? d->mpRemoteInfo->getSoftwareUpdateInfoUrl() : QString();
  if (kUrl.isEmpty() || !d->mpFetcher || !d->mpJson) {
    qWarning() << "[ CSoftwareUpdateDataFetcher::fetchData ]"
               << "fetchData : No update information address";
    return false;
  }
  // The target is set again on each call, so a changed remote info takes effect on the next fetch.
  d->mpFetcher->setTargetUrl(kUrl);
  if (!d->mpFetcher->fetchData()) {
    qWarning() << "[ CSoftwareUpdateDataFetcher::fetchData ]"
               << "fetchData : Fail to fetch:" << kUrl;
    return false;
  }
  const QByteArray kBody = d->mpFetcher->getData();
  if (!d->mpJson->parseFromText(kBody)) {
    qWarning() << "[ CSoftwareUpdateDataFetcher::fetchData ]"
               << "fetchData : Fail to parse json from:" << kBody;
    return false;
  }
  // The texts are assigned only after a good parse, so any earlier return leaves the previous
  // texts in place. Each getString call takes a path of one key.
  d->mLatestVersion = d->mpJson->getString({QStringLiteral("latestVersion")});
  d->mDownloadUrl = d->mpJson->getString({QStringLiteral("downloadUrl")});
  d->mForceUpdateVersion = d->mpJson->getString({QStringLiteral("forceUpdateVersion")});
  d->mForceUpdateFileUrl = d->mpJson->getString({QStringLiteral("forceUpdateFileUrl")});
  return true;
}

QString CSoftwareUpdateDataFetcher::getLatestVersion() { return mpPrivate->mLatestVersion; }

QString CSoftwareUpdateDataFetcher::getDownloadUrl() { return mpPrivate->mDownloadUrl; }

QString CSoftwareUpdateDataFetcher::getForceUpdateVersion() { return mpPrivate->mForceUpdateVersion; }

QString CSoftwareUpdateDataFetcher::getForceUpdateFileUrl() { return mpPrivate->mForceUpdateFileUrl; }
