/*
 * Maps each event type to a builder that turns the arguments into an event name and parameters,
 * then hands a send closure to deliver. Application events take the app name and version from the
 * arguments. Product events take the version from the application connector. The monitor event
 * joins model names. Each builder adds the date on the posting thread; the tracker's OS version is
 * added at send time. deliver finds the tracker and runs the send on the tracker's thread. When a
 * callback is given, it waits for the tracker's report of that event name.
 */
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

// mOwnTracker records only whether a tracker was passed in. When none was, deliver fetches the
// process-wide instance on every call.
CGoogleAnalyticsManagerPrivate::CGoogleAnalyticsManagerPrivate(
    std::shared_ptr<CQDateTimeConnector> dateTimeIn,
    std::shared_ptr<CQApplicationConnector> applicationIn, CGA4Tracker* tracker)
    : dateTime(std::move(dateTimeIn)), application(std::move(applicationIn)), mTracker(tracker),
      mOwnTracker(tracker != nullptr) {
  for (int type : {CGoogleAnalyticsEnum::ApplicationOpen, CGoogleAnalyticsEnum::ApplicationInstall,
                   CGoogleAnalyticsEnum::ApplicationDelete, CGoogleAnalyticsEnum::ApplicationUpdate}) {
    dispatch.insert(type, [this](int kType, const QList<QVariant>& kArgs, const Finished& kFinished) {
      buildApplicationEvent(kType, kArgs, kFinished);
    });
  }
  for (int type : {CGoogleAnalyticsEnum::OrbisUse, CGoogleAnalyticsEnum::OrbisUpdate,
                   CGoogleAnalyticsEnum::OrbisInstall}) {
    // Product builders ignore the arguments entirely.
    dispatch.insert(type, [this](int kType, const QList<QVariant>&, const Finished& kFinished) {
      buildProductEvent(kType, kFinished);
    });
  }
  dispatch.insert(CGoogleAnalyticsEnum::MonitorConnected,
                  [this](int, const QList<QVariant>& kArgs, const Finished& kFinished) {
                    buildMonitorEvent(kArgs, kFinished);
                  });
}

void CGoogleAnalyticsManagerPrivate::buildApplicationEvent(int type, const QList<QVariant>& kArgs,
                                                           const Finished& kFinished) {
  // An application event needs the app name at index 0 and the version at index 1. With fewer
  // arguments it is dropped, and kFinished runs at once.
  if (kArgs.size() < 2) {
    if (kFinished) kFinished();
    return;
  }
  QVariantMap params{
      {QStringLiteral("app_name"), kArgs.at(0).toString()},
      {kAppVersionKey, kArgs.at(1).toString()},
      {kDateKey, dateTime->currentDateString()},
  };
  const QString kName = applicationEventNames().value(type);
  // params is copied into a mutable closure, so the OS version, which belongs to the tracker, is
  // added on the tracker's thread.
  deliver(kName, [kName, params](CGA4Tracker* tracker) mutable {
    params.insert(kOsVersionKey, tracker->osVersion());
    return tracker->sendCustomEvent(kName, params);
  }, kFinished);
}

void CGoogleAnalyticsManagerPrivate::buildProductEvent(int type, const Finished& kFinished) {
  const QString kVersion = application->applicationVersion();
  const QString kDate = dateTime->currentDateString();
  const QString kName = productEventNames().value(type);
  deliver(kName, [kName, kVersion, kDate](CGA4Tracker* tracker) {
    // setAppVersion normalises the application's version and stores it on the tracker, and the
    // event reads it back. So 1.2.3 is sent as v1.2.3, and the tracker's appVersion property
    // changes with it.
    tracker->setAppVersion(kVersion);
    return tracker->sendCustomEvent(kName, {{kAppVersionKey, tracker->appVersion()},
                                            {kOsVersionKey, tracker->osVersion()},
                                            {kDateKey, kDate}});
  }, kFinished);
}

void CGoogleAnalyticsManagerPrivate::buildMonitorEvent(const QList<QVariant>& kArgs,
                                                       const Finished& kFinished) {
  if (kArgs.isEmpty()) {
    if (kFinished) kFinished();
    return;
  }
  QString models;
  // The first argument's string list is joined with underscores: A27 and B32 give A27_B32, and an
  // empty list gives an empty model.
  for (const QString& kName : kArgs.at(0).toStringList()) {
    if (!models.isEmpty()) models += QLatin1Char('_');
    models += kName;
  }
  QVariantMap params{
      {QStringLiteral("monitor_model"), models},
      {kDateKey, dateTime->currentDateString()},
  };
  deliver(monitorEventName(), [params](CGA4Tracker* tracker) mutable {
    params.insert(kOsVersionKey, tracker->osVersion());
    return tracker->sendCustomEvent(monitorEventName(), params);
  }, kFinished);
}

void CGoogleAnalyticsManagerPrivate::deliver(const QString& kName, Send send, Finished kFinished) {
  // A tracker given to the constructor is used as it now stands; if that yields null, the event is
  // dropped. Otherwise the process-wide instance is fetched, and if this is the first call, it is
  // created with empty names and credentials.
  CGA4Tracker* tracker =
      mOwnTracker ? mTracker.data() : CGA4Tracker::instance(QString(), QString(), QString(), QString());
  if (!tracker) {
    if (kFinished) kFinished();
    return;
  }
  // The connection below uses the tracker as its context object, so it is broken if the tracker is
  // destroyed first, and kFinished never runs then. The shared pointer lets the slot disconnect
  // itself.
  auto run = [tracker, kName, send = std::move(send), kFinished = std::move(kFinished)] {
    if (!kFinished) {
      send(tracker);
      return;
    }
    // The tracker reports by event name: the first report of this name after the hand-over
    // ends this event (one queued for the location is reported once it has been posted).
    auto pConnection = std::make_shared<QMetaObject::Connection>();
    *pConnection = QObject::connect(tracker, &CGA4Tracker::customEventFinished, tracker,
                                    [pConnection, kName, kFinished](const QString& kEventName) {
                                      // Reports for other names are ignored. A match disconnects
                                      // before calling kFinished, so the callback runs once.
                                      if (kEventName != kName) return;
                                      QObject::disconnect(*pConnection);
                                      kFinished();
                                    });
    // A false return means the tracker refused the event without emitting customEventFinished, so
    // the callback is run here instead.
    if (!send(tracker)) {
      QObject::disconnect(*pConnection);
      kFinished();
    }
  };
  // On the tracker's own thread the send runs at once, before postEvent returns.
  if (QThread::currentThread() == tracker->thread()) {
    run();
    return;
  }
  // The tracker's queue, location and network access belong to its thread and are not locked.
  QMetaObject::invokeMethod(tracker, std::move(run), Qt::QueuedConnection);
}
