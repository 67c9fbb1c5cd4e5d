#pragma once

#include <QString>
#include <functional>

// The operating system's name and version as one text ("Windows11", "Debian12").
class CQOperatingSystemVersionConnector {
 public:
  struct Version {
    QString name;
    int major = 0;
    int minor = 0;
    int micro = 0;
  };
  using Source = std::function<Version()>;

  // Asks the running system.
  CQOperatingSystemVersionConnector();
  // Asks kSource instead (tests, other systems).
  explicit CQOperatingSystemVersionConnector(Source source);
  ~CQOperatingSystemVersionConnector() = default;

  virtual QString osVersionString();

  // What the running system reports.
  static Version systemVersion();

 private:
  Source mSource;
};
