#pragma once

#include <QList>
#include <QVariant>

// The usage-event sender as its posters see it. postEvent returns at once and tells the
// poster nothing of the delivery. The sender's tracker lives on the GUI thread, so a poster
// on another thread carries its post there first (see CMonitorManager).
class CGoogleAnalyticsManager {
 public:
  virtual ~CGoogleAnalyticsManager() = default;
  virtual void postEvent(const int& kType, const QList<QVariant>& kArgs) = 0;
};
