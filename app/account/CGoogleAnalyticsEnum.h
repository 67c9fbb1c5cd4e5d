/*
 * Numbers the eight usage-event types the manager's dispatch table accepts; Q_ENUM gives them
 * names in Qt's meta-object system.
 */
#pragma once

#include <QObject>

// Usage-event types of the analytics sender.
class CGoogleAnalyticsEnum : public QObject {
  Q_OBJECT
 public:
  enum EventType {
    ApplicationOpen = 0,
    ApplicationInstall = 1,
    ApplicationDelete = 2,
    ApplicationUpdate = 3,
    OrbisUse = 4,
    OrbisUpdate = 5,
    OrbisInstall = 6,
    MonitorConnected = 7
  };
  Q_ENUM(EventType)
};
