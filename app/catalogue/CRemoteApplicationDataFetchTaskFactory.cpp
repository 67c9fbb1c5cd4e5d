/*
 * Creates each fetch task as a shared object, passing the index and fetcher through unchanged.
 */
#include "catalogue/CRemoteApplicationDataFetchTaskFactory.h"

#include "catalogue/CRemoteApplicationDataFetchTask.h"

std::shared_ptr<CRemoteApplicationDataFetchTask> CRemoteApplicationDataFetchTaskFactory::create(
    int kIndex, std::shared_ptr<CRemoteApplicationDataFetcher> kFetcher) {
  return std::make_shared<CRemoteApplicationDataFetchTask>(kIndex, std::move(kFetcher));
}
