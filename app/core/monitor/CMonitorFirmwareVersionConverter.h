#pragma once

#include <QString>

// Turns the raw firmware level of a monitor (VCP 0xC9) into its version text, such as "M042".
class CMonitorFirmwareVersionConverter {
 public:
  virtual QString getFirmwareVersionString(int raw, const QString& kModelName);
};
