#pragma once

#include <QObject>

// The configuration items and the server environments, for QML and the configuration module.
class CConfigDataEnum : public QObject {
  Q_OBJECT
 public:
  enum DataType {
    TypeStart = 0,
    ServerMode = 0,
    ReplaceDefaultRootUrl = 1,
    SkipTutorialPage = 2,
    ReplaceResyncDataTime = 3,
    TypeEnd = 4
  };
  Q_ENUM(DataType)
  enum WhichServerMode { Dev = 0, Staging = 1, Official = 2 };
  Q_ENUM(WhichServerMode)
};
