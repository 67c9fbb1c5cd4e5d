/*
 * Holds the state that the manager, its loading thread and the task reports share: the injected
 * collaborators, the per-load fetchers and record vectors, the cached icon paths, the resync
 * interval, and the finished counter with its mutex and condition variable. handleTaskFinished
 * fills a slot and bumps the counter; waitForTasks blocks until the counter reaches the task
 * count.
 */
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "catalogue/CApplicationBasicProperties.h"
#include "catalogue/CApplicationDetailProperties.h"

class CRemoteDataManager;
class CRemoteApplicationListFetcher;
class CRemoteApplicationDataFetcherFactory;
class CRemoteApplicationDataFetcher;
class CRemoteExploreContentFetcher;
class CQTimerConnector;
class CThreadPoolManager;
class CRemoteApplicationDataFetchTaskFactory;

class CRemoteDataManagerPrivate : public QObject {
  Q_OBJECT
 public:
  explicit CRemoteDataManagerPrivate(CRemoteDataManager* kOwner);

  // Until every task of the load has reported, keeping this thread's events flowing.
  void waitForTasks(int kCount);

  CRemoteDataManager* mpOwner;
  std::shared_ptr<CRemoteApplicationListFetcher> mpListFetcher;
  std::shared_ptr<CRemoteApplicationDataFetcherFactory> mpDataFetcherFactory;
  std::vector<CApplicationBasicProperties> mBasicRecords;
  std::vector<CApplicationDetailProperties> mDetailRecords;
  std::vector<std::shared_ptr<CRemoteApplicationDataFetcher>> mFetchers;
  QHash<QString, QString> mLocalIconPaths;
  std::shared_ptr<CRemoteExploreContentFetcher> mpExploreFetcher;
  std::shared_ptr<CQTimerConnector> mpResyncTimer;
  // In seconds; stays 3600 until setResyncDataTime accepts another value, and is read only when
  // the timer starts.
  std::atomic<int> mResyncSeconds{3600};
  std::shared_ptr<CThreadPoolManager> mpThreadPoolManager;
  std::shared_ptr<CRemoteApplicationDataFetchTaskFactory> mpTaskFactory;
  // Reset to zero at the start of each load; counts only reports whose index was in range.
  std::atomic<int> mFinishedCount{0};
  std::mutex mWaitMutex;
  std::condition_variable mWaitCondition;

 signals:
  void startResyncTimer();

 public slots:
  void handleTaskFinished(int kIndex, CApplicationBasicProperties kApplicationBasicProperties,
                          CApplicationDetailProperties kApplicationDetailProperties);
  void handleStartResyncTimer();
};
