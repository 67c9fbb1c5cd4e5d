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
  using Builder = std::function<void(int, const QList<QVariant>&)>;

  CGoogleAnalyticsManagerPrivate(std::shared_ptr<CQDateTimeConnector> dateTime,
                                 std::shared_ptr<CQApplicationConnector> application,
                                 CGA4Tracker* tracker);

  void buildApplicationEvent(int type, const QList<QVariant>& kArgs);
  void buildProductEvent(int type);
  void buildMonitorEvent(const QList<QVariant>& kArgs);

  std::shared_ptr<CQDateTimeConnector> dateTime;
  std::shared_ptr<CQApplicationConnector> application;
  QHash<int, Builder> dispatch;

 private:
  // Runs kSend with the tracker on the tracker's thread: at once when already there,
  // otherwise queued to it.
  void deliver(std::function<void(CGA4Tracker*)> send);

  QPointer<CGA4Tracker> mTracker;
  bool mOwnTracker;
};
