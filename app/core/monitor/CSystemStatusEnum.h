#pragma once

#include <QObject>

// The two application-wide flags and the reasons that raise the loading mask.
class CSystemStatusEnum : public QObject {
  Q_OBJECT
 public:
  enum StatusType { ShowLoadingMask = 0, ShowNetworkDisconnect = 1 };
  Q_ENUM(StatusType)
  enum LoadingMaskEventType { MonitorSync = 0, ApplicationLoad = 1 };
  Q_ENUM(LoadingMaskEventType)
};
