#pragma once

#include <QString>
#include <QStringList>

// Finds the installed copy of an application among the uninstall entries of setup programs.
// Holds the result of the last detection; one detection at a time.
class CHyperApplicationDetector {
 public:
  virtual void detect(const QStringList& productCodeList) = 0;
  virtual bool isInstalled() = 0;
  virtual QString getVersion() = 0;
  virtual QString getInstallLocation() = 0;
  virtual QString getProductCode() = 0;
  // Continues a detection that found nothing: InstallShield entries, then the products the
  // installer database relates to the code.
  virtual void detectInstallShield(const QString& installShieldProductCode) = 0;
  virtual ~CHyperApplicationDetector() = default;
};
