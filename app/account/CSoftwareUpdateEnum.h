#pragma once

#include <QObject>

// The self-update's states as QML sees them.
class CSoftwareUpdateEnum : public QObject {
  Q_OBJECT
 public:
  enum Status {
    Check = 0,
    Checking = 1,
    IsLatestVersion = 2,
    InstallUpdate = 3,
    Downloading = 4,
    Installing = 5,
    ForceUpdate = 6
  };
  Q_ENUM(Status)
};
