#pragma once

#include <memory>

#include "CHyperApplicationDetector.h"

class CQProcessConnector;
class CQSettingConnector;
class QSettings;
class CWindowsApplicationDetectorPrivate;

// Reads the uninstall entries from the registry store (native view first, then the 32-bit
// view). The installer-database query runs a program (by default InstallerQuery beside the
// program) with the upgrade code as its one argument; it prints the related product codes one
// per line.
class CWindowsApplicationDetector : public CHyperApplicationDetector {
 public:
  CWindowsApplicationDetector(std::shared_ptr<CQSettingConnector> pSettings,
                              std::shared_ptr<CQProcessConnector> pProcess,
                              const QString& kQueryProgram = defaultQueryProgram());
  ~CWindowsApplicationDetector() override;

  void detect(const QStringList& productCodeList) override;
  bool isInstalled() override;
  QString getVersion() override;
  QString getInstallLocation() override;
  QString getProductCode() override;
  void detectInstallShield(const QString& installShieldProductCode) override;

  // The query program that Orbiscope's settings name (queryProgramFromSettings).
  static QString defaultQueryProgram();
  // The setting "installer/queryProgram" when present (empty switches the query off), else
  // InstallerQuery beside the program; empty when that is missing too.
  static QString queryProgramFromSettings(QSettings& settings);

  static QString nativeUninstallRoot();
  static QString uninstallRoot32();
  static constexpr int kQueryTimeoutMs = 10000;

 private:
  std::unique_ptr<CWindowsApplicationDetectorPrivate> mpPrivate;
};
