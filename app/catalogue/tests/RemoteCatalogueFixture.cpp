/*
 * Builds the remote catalogue stack against the given catalogue and content endpoints and loads it
 * synchronously. The constructor shares one raw fetcher and one JSON parser between the list and
 * explore fetchers and gives the data fetcher factory its own handlers. It then passes them, with
 * a manual timer and a thread pool, to the manager, which the module wraps together with the
 * endpoint info. load runs the fetch on its own thread while the calling thread keeps processing
 * events, then drains what is left.
 */
#include "RemoteCatalogueFixture.h"

#include <QCoreApplication>
#include <atomic>
#include <thread>

#include "CQThreadPoolConnector.h"
#include "CThreadPoolManager.h"
#include "catalogue/CApplicationDataHandler.h"
#include "catalogue/CApplicationListDataHandler.h"
#include "catalogue/CApplicationSupportMonitorHandler.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CRemoteApplicationDataFetchTaskFactory.h"
#include "catalogue/CRemoteApplicationDataFetcherFactory.h"
#include "catalogue/CRemoteApplicationListFetcher.h"
#include "catalogue/CRemoteDataFetcher.h"
#include "catalogue/CRemoteExploreContentFetcher.h"

RemoteCatalogue::RemoteCatalogue(const QString& kCatalogueBaseUrl,
                                 const QString& kContentApiBaseUrl, int kStallTimeoutMs) {
  CRemoteEndpoints endpoints;
  endpoints.catalogueBaseUrl = kCatalogueBaseUrl;
  endpoints.contentApiBaseUrl = kContentApiBaseUrl;
  remoteInfo = std::make_shared<CRemoteInfo>(endpoints);

  auto json = std::make_shared<CJsonObject>();
  auto dataHandler = std::make_shared<CApplicationDataHandler>();
  auto listHandler = std::make_shared<CApplicationListDataHandler>();
  auto supportHandler = std::make_shared<CApplicationSupportMonitorHandler>();
  auto fetcher = std::make_shared<CRemoteDataFetcher>();
  // The same stall value is given to both timeout settings here and on the fetcher factory.
  fetcher->setTimeouts(kStallTimeoutMs, kStallTimeoutMs);
  auto listFetcher = std::make_shared<CRemoteApplicationListFetcher>(fetcher, json, listHandler);
  auto fetcherFactory =
      std::make_shared<CRemoteApplicationDataFetcherFactory>(dataHandler, supportHandler);
  fetcherFactory->setTimeouts(kStallTimeoutMs, kStallTimeoutMs);
  auto exploreFetcher = std::make_shared<CRemoteExploreContentFetcher>(fetcher, json);
  timer = std::make_shared<ManualTimerConnector>();
  pool = std::make_shared<CQThreadPoolConnector>();
  auto poolManager = std::make_shared<CThreadPoolManager>(pool);
  auto taskFactory = std::make_shared<CRemoteApplicationDataFetchTaskFactory>();
  manager = std::make_shared<CRemoteDataManager>(listFetcher, fetcherFactory, exploreFetcher, timer,
                                                 poolManager, taskFactory);
  module = std::make_shared<CRemoteDataModule>(manager);
  module->setRemoteInfo(remoteInfo);
}

bool RemoteCatalogue::load() {
  std::atomic<bool> done{false};
  bool result = false;
  std::thread loader([this, &done, &result] {
    result = module->fetchRemoteData();
    done = true;
    // Wakes the waiting thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  });
  // Events the fetch posts to this thread are delivered while it runs. The wait blocks until an
  // event arrives, which the queued empty call guarantees once done is set.
  while (!done) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  // result is written before done is set, and joining waits for the thread to end before result is
  // read.
  loader.join();
  // Deliver what the load posted last (explore signal, finished tasks).
  QCoreApplication::processEvents();
  return result;
}
