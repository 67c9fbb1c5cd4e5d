#pragma once

#include <QString>

class CQDateTimeConnector {
 public:
  // The current local date as "yyyy-MM-dd".
  QString currentDateString();
  // Seconds since the epoch, low 32 bits.
  quint32 currentSecsSinceEpoch();
};
