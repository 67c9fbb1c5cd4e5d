#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

class CGA4Tracker;
class CGoogleAnalyticsManagerPrivate;
class CQApplicationConnector;
class CQDateTimeConnector;

// Turns a usage event (a CGoogleAnalyticsEnum::EventType and a few arguments) into an event
// name and parameters for the tracker. postEvent returns at once and tells the poster nothing
// of the delivery. It may be called from any thread: the event is built there and carried to
// the tracker's thread before it touches the tracker.
class CGoogleAnalyticsManager {
 public:
  // tracker: where events go; null sends them to the process-wide CGA4Tracker::instance.
  CGoogleAnalyticsManager(std::shared_ptr<CQDateTimeConnector> dateTime,
                          std::shared_ptr<CQApplicationConnector> application,
                          CGA4Tracker* tracker = nullptr);
  virtual ~CGoogleAnalyticsManager();
  CGoogleAnalyticsManager(const CGoogleAnalyticsManager&) = delete;
  CGoogleAnalyticsManager& operator=(const CGoogleAnalyticsManager&) = delete;

  virtual void postEvent(const int& kType, const QList<QVariant>& kArgs);
  // As postEvent, and runs kFinished on the tracker's thread once the tracker has reported the
  // event's end (sent, failed or refused), or at once when nothing is sent. kFinished never
  // runs when the tracker goes first.
  virtual void postEventAndNotify(const int& kType, const QList<QVariant>& kArgs,
                                  std::function<void()> kFinished);

 private:
  std::unique_ptr<CGoogleAnalyticsManagerPrivate> d;
};
