#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

class CGA4Tracker;
class CQApplicationConnector;
class CQDateTimeConnector;

class CGoogleAnalyticsManagerPrivate {
 public:
  using Finished = std::function<void()>;
  using Builder = std::function<void(int, const QList<QVariant>&, const Finished&)>;
  // Hands one event to the tracker; false when the tracker refused it.
  using Send = std::function<bool(CGA4Tracker*)>;

  CGoogleAnalyticsManagerPrivate(std::shared_ptr<CQDateTimeConnector> dateTime,
                                 std::shared_ptr<CQApplicationConnector> application,
                                 CGA4Tracker* tracker);

  void buildApplicationEvent(int type, const QList<QVariant>& kArgs, const Finished& kFinished);
  void buildProductEvent(int type, const Finished& kFinished);
  void buildMonitorEvent(const QList<QVariant>& kArgs, const Finished& kFinished);

  std::shared_ptr<CQDateTimeConnector> dateTime;
  std::shared_ptr<CQApplicationConnector> application;
  QHash<int, Builder> dispatch;

 private:
  // Runs kSend with the tracker on the tracker's thread: at once when already there,
  // otherwise queued to it. kFinished (may be empty) follows the tracker's report of kName.
  void deliver(const QString& kName, Send send, Finished kFinished);

  QPointer<CGA4Tracker> mTracker;
  bool mOwnTracker;
};
