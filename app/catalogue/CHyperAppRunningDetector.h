#pragma once

#include <QHash>
#include <QString>

// Tells whether applications run, by the base names of their executables.
class CHyperAppRunningDetector {
 public:
  virtual ~CHyperAppRunningDetector() = default;
  // Sets every key's value to whether a process of that executable name runs.
  virtual void checkRunning(QHash<QString, bool>& names) = 0;
};
