#pragma once

#include <QString>

// The values of one listed monitor, as the scan made them.
struct CMonitorBasicProperties {
  QString modelName;
  QString serialNumber;
  int resolutionX = 0;
  int resolutionY = 0;
  QString verticalFrequency;
  QString firmwareVersion;
  int positionX = 0;
  int positionY = 0;
};
