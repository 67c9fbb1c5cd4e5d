#pragma once

#include <QString>

// Turns the model name of a monitor's EDID into the name the user sees.
class CMonitorModelNameConverter {
 public:
  virtual QString getModelName(const QString& kEdidModelName);
};
