/*
 * Forwards each posted usage event to the builder that the private part's dispatch table holds for
 * its type. postEvent is postEventAndNotify with an empty callback. All building and delivery
 * happen in CGoogleAnalyticsManagerPrivate.
 */
#include "CGoogleAnalyticsManager.h"

#include <QDebug>

#include "CGoogleAnalyticsManagerPrivate.h"

CGoogleAnalyticsManager::CGoogleAnalyticsManager(std::shared_ptr<CQDateTimeConnector> dateTime,
                                                 std::shared_ptr<CQApplicationConnector> application,
                                                 CGA4Tracker* tracker)
    : d(std::make_unique<CGoogleAnalyticsManagerPrivate>(std::move(dateTime), std::move(application),
                                                          tracker)) {}

CGoogleAnalyticsManager::~CGoogleAnalyticsManager() = default;

void CGoogleAnalyticsManager::postEvent(const int& kType, const QList<QVariant>& kArgs) {
  postEventAndNotify(kType, kArgs, {});
}

void CGoogleAnalyticsManager::postEventAndNotify(const int& kType, const QList<QVariant>& kArgs,
                                                 std::function<void()> kFinished) {
  const auto kBuilder = d->dispatch.constFind(kType);
  // A type with no builder, meaning anything outside 0 to 7, is logged and dropped. kFinished then
  // runs at once on the calling thread, not the tracker's.
  if (kBuilder == d->dispatch.constEnd()) {
    qWarning() << "[" << "CGoogleAnalyticsManager::postEvent" << "]" << "Invalid type:" << kType;
    if (kFinished) kFinished();
    return;
  }
  (*kBuilder)(kType, kArgs, kFinished);
}
