#pragma once

// Loads the whole remote catalogue in one blocking call on a background thread: the list,
// one task per application on a private pool, the explore content meanwhile. Owns the
// resynchronisation timer. Lives on the GUI thread, whose event loop must run during a load.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

#include "catalogue/CApplicationBasicProperties.h"
#include "catalogue/CApplicationDetailProperties.h"

class CRemoteApplicationListFetcher;
class CRemoteApplicationDataFetcherFactory;
class CRemoteExploreContentFetcher;
class CQTimerConnector;
class CThreadPoolManager;
class CRemoteApplicationDataFetchTaskFactory;
class CRemoteInfo;
class CRemoteDataManagerPrivate;

class CRemoteDataManager : public QObject {
  Q_OBJECT
 public:
  // Largest interval whose milliseconds fit the timer.
  static constexpr int kMaxResyncSeconds = 2147483;

  CRemoteDataManager(std::shared_ptr<CRemoteApplicationListFetcher> kListFetcher,
                     std::shared_ptr<CRemoteApplicationDataFetcherFactory> kDataFetcherFactory,
                     std::shared_ptr<CRemoteExploreContentFetcher> kExploreFetcher,
                     std::shared_ptr<CQTimerConnector> kResyncTimer,
                     std::shared_ptr<CThreadPoolManager> kThreadPoolManager,
                     std::shared_ptr<CRemoteApplicationDataFetchTaskFactory> kTaskFactory);
  ~CRemoteDataManager() override;

  // Blocking; never on the GUI thread. False only when the list did not arrive or parse.
  virtual bool fetchRemoteData();
  virtual std::vector<CApplicationBasicProperties> getApplicationBasicPropertiesList();
  virtual std::vector<CApplicationDetailProperties> getApplicationDetailPropertiesList();
  virtual QHash<QString, QByteArray> getApplicationIconDataHash();
  virtual void setLocalIconPathHash(QHash<QString, QString> kLocalIconPathHash);
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo);
  virtual QVariantList getExplorePosts();
  virtual QVariantList getExploreVideos();
  // Takes effect at the next startResyncTimer. Refused (previous value kept, false) unless
  // 1 <= seconds <= kMaxResyncSeconds.
  virtual bool setResyncDataTime(int kSeconds);
  // Any thread; the timer itself is started on the GUI thread.
  virtual void startResyncTimer();

  int resyncDataTime() const;

 signals:
  void exploreContentChanged();
  void resyncDataTimeout();

 private:
  friend class CRemoteDataManagerPrivate;
  CRemoteDataManagerPrivate* mpPrivate;
};
