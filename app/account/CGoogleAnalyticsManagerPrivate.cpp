#include "CGoogleAnalyticsManagerPrivate.h"

#include <QMetaObject>
#include <QStringList>
#include <QThread>

#include "CGA4Tracker.h"
#include "CGoogleAnalyticsEnum.h"
#include "CQApplicationConnector.h"
#include "CQDateTimeConnector.h"

namespace {
const QString kDateKey = QStringLiteral("date");
const QString kOsVersionKey = QStringLiteral("OS_version");
const QString kAppVersionKey = QStringLiteral("app_version");

const QHash<int, QString>& applicationEventNames() {
  static const QHash<int, QString> kNames{
      {CGoogleAnalyticsEnum::ApplicationOpen, QStringLiteral("app_open")},
      {CGoogleAnalyticsEnum::ApplicationInstall, QStringLiteral("app_set_up")},
      {CGoogleAnalyticsEnum::ApplicationDelete, QStringLiteral("app_delete")},
      {CGoogleAnalyticsEnum::ApplicationUpdate, QStringLiteral("app_renew")},
  };
  return kNames;
}

const QHash<int, QString>& productEventNames() {
  static const QHash<int, QString> kNames{
      {CGoogleAnalyticsEnum::OrbisUse, QStringLiteral("orbis_use_version")},
      {CGoogleAnalyticsEnum::OrbisUpdate, QStringLiteral("orbis_update_version")},
      {CGoogleAnalyticsEnum::OrbisInstall, QStringLiteral("orbis_install_version")},
  };
  return kNames;
}

const QString& monitorEventName() {
  static const QString kName = QStringLiteral("orbis_connected_monitor");
  return kName;
}
}  // namespace

CGoogleAnalyticsManagerPrivate::CGoogleAnalyticsManagerPrivate(
    std::shared_ptr<CQDateTimeConnector> dateTimeIn,
    std::shared_ptr<CQApplicationConnector> applicationIn, CGA4Tracker* tracker)
    : dateTime(std::move(dateTimeIn)), application(std::move(applicationIn)), mTracker(tracker),
      mOwnTracker(tracker != nullptr) {
  for (int type : {CGoogleAnalyticsEnum::ApplicationOpen, CGoogleAnalyticsEnum::ApplicationInstall,
                   CGoogleAnalyticsEnum::ApplicationDelete, CGoogleAnalyticsEnum::ApplicationUpdate}) {
    dispatch.insert(type, [this](int kType, const QList<QVariant>& kArgs) {
      buildApplicationEvent(kType, kArgs);
    });
  }
  for (int type : {CGoogleAnalyticsEnum::OrbisUse, CGoogleAnalyticsEnum::OrbisUpdate,
                   CGoogleAnalyticsEnum::OrbisInstall}) {
    dispatch.insert(type, [this](int kType, const QList<QVariant>&) { buildProductEvent(kType); });
  }
  dispatch.insert(CGoogleAnalyticsEnum::MonitorConnected,
                  [this](int, const QList<QVariant>& kArgs) { buildMonitorEvent(kArgs); });
}

void CGoogleAnalyticsManagerPrivate::buildApplicationEvent(int type, const QList<QVariant>& kArgs) {
  if (kArgs.size() < 2) return;
  QVariantMap params{
      {QStringLiteral("app_name"), kArgs.at(0).toString()},
      {kAppVersionKey, kArgs.at(1).toString()},
      {kDateKey, dateTime->currentDateString()},
  };
  const QString kName = applicationEventNames().value(type);
  deliver([kName, params](CGA4Tracker* tracker) mutable {
    params.insert(kOsVersionKey, tracker->osVersion());
    tracker->sendCustomEvent(kName, params);
  });
}

void CGoogleAnalyticsManagerPrivate::buildProductEvent(int type) {
  const QString kVersion = application->applicationVersion();
  const QString kDate = dateTime->currentDateString();
  const QString kName = productEventNames().value(type);
  deliver([kName, kVersion, kDate](CGA4Tracker* tracker) {
    tracker->setAppVersion(kVersion);
    tracker->sendCustomEvent(kName, {{kAppVersionKey, tracker->appVersion()},
                                     {kOsVersionKey, tracker->osVersion()},
                                     {kDateKey, kDate}});
  });
}

void CGoogleAnalyticsManagerPrivate::buildMonitorEvent(const QList<QVariant>& kArgs) {
  if (kArgs.isEmpty()) return;
  QString models;
  for (const QString& kName : kArgs.at(0).toStringList()) {
    if (!models.isEmpty()) models += QLatin1Char('_');
    models += kName;
  }
  QVariantMap params{
      {QStringLiteral("monitor_model"), models},
      {kDateKey, dateTime->currentDateString()},
  };
  deliver([params](CGA4Tracker* tracker) mutable {
    params.insert(kOsVersionKey, tracker->osVersion());
    tracker->sendCustomEvent(monitorEventName(), params);
  });
}

void CGoogleAnalyticsManagerPrivate::deliver(std::function<void(CGA4Tracker*)> send) {
  CGA4Tracker* tracker =
      mOwnTracker ? mTracker.data() : CGA4Tracker::instance(QString(), QString(), QString(), QString());
  if (!tracker) return;
  if (QThread::currentThread() == tracker->thread()) {
    send(tracker);
    return;
  }
  // The tracker's queue, location and network access belong to its thread and are not locked.
  QMetaObject::invokeMethod(
      tracker, [tracker, send = std::move(send)] { send(tracker); }, Qt::QueuedConnection);
}
