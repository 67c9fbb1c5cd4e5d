/*
 * Wraps one application fetcher in a pool task that fetches and then reports the result with the
 * index the caller gave it.
 */
#include "catalogue/CRemoteApplicationDataFetchTask.h"

#include <QDebug>

#include "catalogue/CRemoteApplicationDataFetcher.h"

class CRemoteApplicationDataFetchTaskPrivate {
 public:
  int mIndex = 0;
  std::shared_ptr<CRemoteApplicationDataFetcher> mpFetcher;
};

CRemoteApplicationDataFetchTask::CRemoteApplicationDataFetchTask(
    int kIndex, std::shared_ptr<CRemoteApplicationDataFetcher> kFetcher)
    : CHyperThreadTask(nullptr), mpPrivate(std::make_unique<CRemoteApplicationDataFetchTaskPrivate>()) {
  // The records travel by value in the finished signal, so their types are registered for queued
  // delivery across threads.
  qRegisterMetaType<CApplicationBasicProperties>("CApplicationBasicProperties");
  qRegisterMetaType<CApplicationDetailProperties>("CApplicationDetailProperties");
  mpPrivate->mIndex = kIndex;
  mpPrivate->mpFetcher = std::move(kFetcher);
}

CRemoteApplicationDataFetchTask::~CRemoteApplicationDataFetchTask() = default;

void CRemoteApplicationDataFetchTask::runTask() {
  // The success flag is not passed on; after a failure the records hold only what the fetcher
  // kept.
  mpPrivate->mpFetcher->fetchData();
  qInfo() << "[" << "CRemoteApplicationDataFetchTask::runTask" << "]" << "runTask";
  emit finished(mpPrivate->mIndex, mpPrivate->mpFetcher->getApplicationBasicProperties(),
                mpPrivate->mpFetcher->getApplicationDetailProperties());
}
