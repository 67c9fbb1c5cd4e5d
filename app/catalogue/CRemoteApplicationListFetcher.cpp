/*
 * Fetches the application list with a GET request, parses it with the JSON object and lets the
 * list handler pull out the names. The remote info must be set through setRemoteInfo before
 * fetchData, or no request is made.
 */
#include "catalogue/CRemoteApplicationListFetcher.h"

#include <QDebug>

#include "catalogue/CApplicationListDataHandler.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CRemoteDataFetcher.h"
#include "catalogue/CRemoteInfo.h"

class CRemoteApplicationListFetcherPrivate {
 public:
  std::shared_ptr<CRemoteDataFetcher> mpFetcher;
  std::shared_ptr<CRemoteInfo> mpRemoteInfo;
  std::shared_ptr<CJsonObject> mpJson;
  std::shared_ptr<CApplicationListDataHandler> mpListHandler;
  QStringList mNames;
};

CRemoteApplicationListFetcher::CRemoteApplicationListFetcher(
    std::shared_ptr<CRemoteDataFetcher> kFetcher, std::shared_ptr<CJsonObject> kJson,
    std::shared_ptr<CApplicationListDataHandler> kListHandler)
    : mpPrivate(std::make_unique<CRemoteApplicationListFetcherPrivate>()) {
  mpPrivate->mpFetcher = std::move(kFetcher);
  mpPrivate->mpJson = std::move(kJson);
  mpPrivate->mpListHandler = std::move(kListHandler);
}

CRemoteApplicationListFetcher::~CRemoteApplicationListFetcher() = default;

void CRemoteApplicationListFetcher::setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo) {
  mpPrivate->mpRemoteInfo = std::move(kRemoteInfo);
}

// Returns the names from the last successful fetchData, or an empty list before any.
QStringList CRemoteApplicationListFetcher::getApplicationNameList() { return mpPrivate->mNames; }

// Each failure returns before mNames is touched, so a failed refresh keeps the previous list.
bool CRemoteApplicationListFetcher::fetchData() {
  if (!mpPrivate->mpRemoteInfo) {
    qWarning() << "[" << "CRemoteApplicationListFetcher::fetchData" << "]"
               << "fetchData : No remote info";
    return false;
  }
  mpPrivate->mpFetcher->setTargetUrl(mpPrivate->mpRemoteInfo->getApplicationListUrl());
  if (!mpPrivate->mpFetcher->fetchData()) {
    qWarning() << "[" << "CRemoteApplicationListFetcher::fetchData" << "]"
               << "fetchData : Fail to fetch application list";
    return false;
  }
  const QByteArray kText = mpPrivate->mpFetcher->getData();
  if (!mpPrivate->mpJson->parseFromText(kText)) {
    qWarning() << "[" << "CRemoteApplicationListFetcher::fetchData" << "]"
               << "fetchData : Fail to parse text:" << kText;
    return false;
  }
  // Returns true once parsing succeeds, whatever list the handler gives back.
  mpPrivate->mNames = mpPrivate->mpListHandler->getApplicationNameListFromJson(mpPrivate->mpJson);
  return true;
}
