/*
 * Runs one catalogue load and keeps its results. It fetches the application list, builds one data
 * fetcher per name (given its cached local icon path, if any) and queues one task per fetcher on
 * the thread pool. While those tasks run, it fetches the explore content. It then blocks until
 * every task has reported and keeps only the records that came back with a display name. All
 * shared state lives in the private object, which tasks fill by index; the getters copy out the
 * last load's results.
 */
#include "catalogue/CRemoteDataManager.h"

#include <QDebug>

#include "CQTimerConnector.h"
#include "CThreadPoolManager.h"
#include "catalogue/CRemoteApplicationDataFetchTask.h"
#include "catalogue/CRemoteApplicationDataFetchTaskFactory.h"
#include "catalogue/CRemoteApplicationDataFetcher.h"
#include "catalogue/CRemoteApplicationDataFetcherFactory.h"
#include "catalogue/CRemoteApplicationListFetcher.h"
#include "catalogue/CRemoteDataManagerPrivate.h"
#include "catalogue/CRemoteExploreContentFetcher.h"

CRemoteDataManager::CRemoteDataManager(
    std::shared_ptr<CRemoteApplicationListFetcher> kListFetcher,
    std::shared_ptr<CRemoteApplicationDataFetcherFactory> kDataFetcherFactory,
    std::shared_ptr<CRemoteExploreContentFetcher> kExploreFetcher,
    std::shared_ptr<CQTimerConnector> kResyncTimer,
    std::shared_ptr<CThreadPoolManager> kThreadPoolManager,
    std::shared_ptr<CRemoteApplicationDataFetchTaskFactory> kTaskFactory)
    : QObject(nullptr), mpPrivate(new CRemoteDataManagerPrivate(this)) {
  // Registered so that both record types can cross the queued connection from pool threads to
  // handleTaskFinished.
  qRegisterMetaType<CApplicationBasicProperties>("CApplicationBasicProperties");
  qRegisterMetaType<CApplicationDetailProperties>("CApplicationDetailProperties");
  mpPrivate->mpListFetcher = std::move(kListFetcher);
  mpPrivate->mpDataFetcherFactory = std::move(kDataFetcherFactory);
  mpPrivate->mpExploreFetcher = std::move(kExploreFetcher);
  mpPrivate->mpResyncTimer = std::move(kResyncTimer);
  mpPrivate->mpThreadPoolManager = std::move(kThreadPoolManager);
  mpPrivate->mpTaskFactory = std::move(kTaskFactory);
  // A direct connection, so resyncDataTimeout is emitted on whatever thread the timer fires on,
  // with no extra hop.
  connect(mpPrivate->mpResyncTimer.get(), &CQTimerConnector::timeout, this,
          [this] { emit resyncDataTimeout(); }, Qt::DirectConnection);
  // Queued, so startResyncTimer may be called from any thread while the timer itself is started on
  // the private object's thread.
  connect(mpPrivate, &CRemoteDataManagerPrivate::startResyncTimer, mpPrivate,
          &CRemoteDataManagerPrivate::handleStartResyncTimer, Qt::QueuedConnection);
}

CRemoteDataManager::~CRemoteDataManager() { delete mpPrivate; }

bool CRemoteDataManager::fetchRemoteData() {
  CRemoteDataManagerPrivate& d = *mpPrivate;
  // Everything from the previous load is dropped first, so a load that fails on the list leaves
  // empty results, and the counter starts at zero for this load's tasks.
  d.mFinishedCount.store(0);
  d.mBasicRecords.clear();
  d.mFetchers.clear();
  d.mDetailRecords.clear();

  if (!d.mpListFetcher->fetchData()) {
    qWarning() << "[" << "CRemoteDataManager::fetchRemoteData" << "]"
               << "Fail to fetch application list";
    return false;
  }

  // Fetcher i, record slot i and task index i all refer to the same name; this loop keeps the
  // three vectors the same length.
  const QStringList kNames = d.mpListFetcher->getApplicationNameList();
  for (const QString& kName : kNames) {
    auto fetcher = d.mpDataFetcherFactory->create(kName);
    const auto kCached = d.mLocalIconPaths.constFind(kName);
    if (kCached != d.mLocalIconPaths.constEnd()) {
      fetcher->setLocalIconPath(kCached.value());
    }
    d.mFetchers.push_back(fetcher);
    d.mBasicRecords.emplace_back();
    d.mDetailRecords.emplace_back();
  }
  // Both vectors are sized before the first task can report and keep their size meanwhile.
  for (size_t i = 0; i < d.mFetchers.size(); ++i) {
    auto task = d.mpTaskFactory->create(static_cast<int>(i), d.mFetchers[i]);
    connect(task.get(), &CRemoteApplicationDataFetchTask::finished, mpPrivate,
            &CRemoteDataManagerPrivate::handleTaskFinished);
    d.mpThreadPoolManager->addTask(task);
  }

  // Runs on this thread while the pool tasks work; the signal is emitted only when both explore
  // lists were read.
  if (d.mpExploreFetcher->fetchData()) {
    emit exploreContentChanged();
  }

  // Returns once the counter reaches the number of tasks; with an empty list, both waits return at
  // once.
  d.waitForTasks(static_cast<int>(d.mBasicRecords.size()));
  d.waitForTasks(static_cast<int>(d.mDetailRecords.size()));

  // Each list drops its empty-name slots on its own, so afterwards the two lists need not line up
  // by position. Example: with three names and only the second detail record empty, there are
  // three basic records and two detail records.
  std::vector<CApplicationBasicProperties> basic;
  for (auto& record : d.mBasicRecords) {
    if (!record.displayName.isEmpty()) {
      basic.push_back(std::move(record));
    }
  }
  std::vector<CApplicationDetailProperties> detail;
  for (auto& record : d.mDetailRecords) {
    if (!record.displayName.isEmpty()) {
      detail.push_back(std::move(record));
    }
  }
  d.mBasicRecords = std::move(basic);
  d.mDetailRecords = std::move(detail);
  return true;
}

std::vector<CApplicationBasicProperties> CRemoteDataManager::getApplicationBasicPropertiesList() {
  return mpPrivate->mBasicRecords;
}

std::vector<CApplicationDetailProperties> CRemoteDataManager::getApplicationDetailPropertiesList() {
  return mpPrivate->mDetailRecords;
}

// Only fetchers without a cached local icon path contribute, keyed by application name, with the
// data from the last load.
QHash<QString, QByteArray> CRemoteDataManager::getApplicationIconDataHash() {
  QHash<QString, QByteArray> icons;
  for (const auto& kFetcher : mpPrivate->mFetchers) {
    if (kFetcher->isLocalIconPathEmpty()) {
      icons.insert(kFetcher->getApplicationName(), kFetcher->getIconData());
    }
  }
  return icons;
}

void CRemoteDataManager::setLocalIconPathHash(QHash<QString, QString> kLocalIconPathHash) {
  mpPrivate->mLocalIconPaths = std::move(kLocalIconPathHash);
}

// The same instance goes to all three collaborators; the factory passes it to fetchers it creates
// later.
void CRemoteDataManager::setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo) {
  mpPrivate->mpListFetcher->setRemoteInfo(kRemoteInfo);
  mpPrivate->mpDataFetcherFactory->setRemoteInfo(kRemoteInfo);
  mpPrivate->mpExploreFetcher->setRemoteInfo(kRemoteInfo);
}

QVariantList CRemoteDataManager::getExplorePosts() { return mpPrivate->mpExploreFetcher->getPosts(); }

QVariantList CRemoteDataManager::getExploreVideos() {
  return mpPrivate->mpExploreFetcher->getVideos();
}

// Example: 3600 seconds becomes 3600000 ms when the timer starts; the upper bound of 2147483
// becomes 2147483000 ms, which still fits an int.
bool CRemoteDataManager::setResyncDataTime(int kSeconds) {
  if (kSeconds < 1 || kSeconds > kMaxResyncSeconds) {
    qWarning() << "[" << "CRemoteDataManager::setResyncDataTime" << "]"
               << "Resync interval out of range, kept" << mpPrivate->mResyncSeconds.load()
               << "seconds instead of" << kSeconds;
    return false;
  }
  mpPrivate->mResyncSeconds.store(kSeconds);
  return true;
}

int CRemoteDataManager::resyncDataTime() const { return mpPrivate->mResyncSeconds.load(); }

void CRemoteDataManager::startResyncTimer() { emit mpPrivate->startResyncTimer(); }
