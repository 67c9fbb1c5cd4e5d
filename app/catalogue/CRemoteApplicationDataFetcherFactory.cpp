/*
 * Builds per-application fetchers that each own a new GET fetcher and JSON object, while sharing
 * the remote info and the two data handlers held here.
 */
#include "catalogue/CRemoteApplicationDataFetcherFactory.h"

#include "catalogue/CJsonObject.h"
#include "catalogue/CRemoteApplicationDataFetcher.h"
#include "catalogue/CRemoteDataFetcher.h"

class CRemoteApplicationDataFetcherFactoryPrivate {
 public:
  std::shared_ptr<CRemoteInfo> mpRemoteInfo;
  std::shared_ptr<CApplicationDataHandler> mpDataHandler;
  std::shared_ptr<CApplicationSupportMonitorHandler> mpSupportHandler;
  // These defaults hold until setTimeouts is called.
  int mConnectTimeoutMs = CRemoteDataFetcher::kDefaultConnectTimeoutMs;
  int mStallTimeoutMs = CRemoteDataFetcher::kDefaultStallTimeoutMs;
};

CRemoteApplicationDataFetcherFactory::CRemoteApplicationDataFetcherFactory(
    std::shared_ptr<CApplicationDataHandler> kDataHandler,
    std::shared_ptr<CApplicationSupportMonitorHandler> kSupportHandler)
    : mpPrivate(std::make_unique<CRemoteApplicationDataFetcherFactoryPrivate>()) {
  mpPrivate->mpDataHandler = std::move(kDataHandler);
  mpPrivate->mpSupportHandler = std::move(kSupportHandler);
}

CRemoteApplicationDataFetcherFactory::~CRemoteApplicationDataFetcherFactory() = default;

std::shared_ptr<CRemoteApplicationDataFetcher> CRemoteApplicationDataFetcherFactory::create(
    QString kApplicationName) {
  // Time-outs are copied at creation, so a later setTimeouts call leaves existing fetchers
  // unchanged.
  auto fetcher = std::make_shared<CRemoteDataFetcher>();
  fetcher->setTimeouts(mpPrivate->mConnectTimeoutMs, mpPrivate->mStallTimeoutMs);
  return std::make_shared<CRemoteApplicationDataFetcher>(
      std::move(kApplicationName), fetcher, std::make_shared<CJsonObject>(), mpPrivate->mpRemoteInfo,
      mpPrivate->mpDataHandler, mpPrivate->mpSupportHandler);
}

// Only fetchers created afterwards get this value; fetchers created earlier with no remote info
// fail fetchData without a request.
void CRemoteApplicationDataFetcherFactory::setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo) {
  mpPrivate->mpRemoteInfo = std::move(kRemoteInfo);
}

// Values are stored as given; the GET fetcher raises any below 1 to 1.
void CRemoteApplicationDataFetcherFactory::setTimeouts(int kConnectTimeoutMs, int kStallTimeoutMs) {
  mpPrivate->mConnectTimeoutMs = kConnectTimeoutMs;
  mpPrivate->mStallTimeoutMs = kStallTimeoutMs;
}
