/*
 * Finds an application's uninstall entry in the Windows registry and keeps its version, install
 * folder and product code for the getters. Both detect and detectInstallShield go through
 * findUnderRoots. It tries one key name under the native root, then under the WOW6432Node root,
 * and stops at the first key that holds a DisplayVersion value. When the prefixed key is missing,
 * detectInstallShield asks an external query program for related product codes and tries each of
 * them with the .msq suffix. Results stay in the private object until a later find overwrites
 * them.
 */
#include "CWindowsApplicationDetector.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include "CQProcessConnector.h"
#include "CQSettingConnector.h"
#include "module/ModuleFolder.h"

QString CWindowsApplicationDetector::nativeUninstallRoot() {
  return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
}

QString CWindowsApplicationDetector::uninstallRoot32() {
  return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
}

namespace {

const QString kSeparator = QStringLiteral("\\");
const QString kOwnSetupSuffix = QStringLiteral("_is1");
const QString kInstallShieldPrefix = QStringLiteral("InstallShield_");
const QString kInstallerSuffix = QStringLiteral(".msq");
const QString kVersionValue = QStringLiteral("DisplayVersion");

}  // namespace

class CWindowsApplicationDetectorPrivate {
 public:
  std::shared_ptr<CQSettingConnector> mpSettings;
  std::shared_ptr<CQProcessConnector> mpProcess;
  QString mQueryProgram;
  bool mInstalled = false;
  QString mVersion;
  QString mInstallLocation;
  QString mProductCode;

  // Picks the registry view from the key's prefix: the native root reads the 64-bit view, the
  // WOW6432Node root the 32-bit view, and anything else the connector's Native format.
  static CQSettingConnector::Format formatOf(const QString& kKey) {
    if (kKey.startsWith(CWindowsApplicationDetector::nativeUninstallRoot()))
      return CQSettingConnector::Registry64;
    if (kKey.startsWith(CWindowsApplicationDetector::uninstallRoot32()))
      return CQSettingConnector::Registry32;
    return CQSettingConnector::Native;
  }

  // An entry counts only when DisplayVersion is among the open key's values. A key that exists
  // without it is passed over, so findUnderRoots goes on to the next root.
  bool hasDisplayVersion(const QString& kKey) {
    mpSettings->open(kKey, formatOf(kKey));
    return mpSettings->childKeys().contains(kVersionValue);
  }

  // Reopens the key itself rather than relying on what hasDisplayVersion left open.
  // InstallLocation wins and InstallPath is the fallback. An entry with neither still counts as
  // installed, with an empty location.
  void loadFromRegistry(const QString& kKey) {
    mpSettings->open(kKey, formatOf(kKey));
    const QString kVersion = mpSettings->value(kVersionValue, QString()).toString();
    QString location = mpSettings->value(QStringLiteral("InstallLocation"), QString()).toString();
    if (location.isEmpty()) location = mpSettings->value(QStringLiteral("InstallPath"), QString()).toString();
    if (location.isEmpty()) {
      qWarning() << "[ CWindowsApplicationDetectorPrivate::loadFromRegistry ]"
                 << "Install localtion is empty";
    }
    mVersion = kVersion;
    mInstallLocation = location;
    mInstalled = true;
    qInfo() << "[ CWindowsApplicationDetectorPrivate::loadFromRegistry ]"
            << "Success";
  }

  // The first root holding kName that counts; true when found.
  bool findUnderRoots(const QString& kName, const QString& kCode) {
    // Native root first, so when both views hold the key, the native entry's version and location
    // are used. kCode, not the suffixed kName, is stored as the product code.
    for (const QString& kRoot : {CWindowsApplicationDetector::nativeUninstallRoot(),
                                 CWindowsApplicationDetector::uninstallRoot32()}) {
      const QString kKey = kRoot + kSeparator + kName;
      if (hasDisplayVersion(kKey)) {
        mProductCode = kCode;
        loadFromRegistry(kKey);
        return true;
      }
    }
    return false;
  }

  void detectRelatedProducts(const QString& kCode) {
    // Only codes made solely of hex digits, braces and hyphens reach the external program. For
    // example, {12AB-34CD} passes, while an empty code or one containing a space stops here. An
    // empty query program switches this step off.
    static const QRegularExpression kCodeForm(QStringLiteral("^[0-9A-Fa-f{}-]+$"));
    if (mQueryProgram.isEmpty() || !kCodeForm.match(kCode).hasMatch()) return;
    const QString kOutput =
        mpProcess->runAndReadOutput(mQueryProgram, {kCode}, CWindowsApplicationDetector::kQueryTimeoutMs);
    // Lines end in CR LF where the database answers so; a bare LF ends one too.
    const QStringList kParts = kOutput.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    // Each printed code is tried in turn as <code>.msq under both roots. The first hit stores the
    // printed code as the product code and ends the loop.
    for (QString part : kParts) {
      if (part.endsWith(QLatin1Char('\r'))) part.chop(1);
      if (findUnderRoots(part + kInstallerSuffix, part)) return;
    }
  }
};

CWindowsApplicationDetector::CWindowsApplicationDetector(std::shared_ptr<CQSettingConnector> pSettings,
                                                         std::shared_ptr<CQProcessConnector> pProcess,
                                                         const QString& kQueryProgram)
    : mpPrivate(new CWindowsApplicationDetectorPrivate) {
  mpPrivate->mpSettings = std::move(pSettings);
  mpPrivate->mpProcess = std::move(pProcess);
  mpPrivate->mQueryProgram = kQueryProgram;
}

CWindowsApplicationDetector::~CWindowsApplicationDetector() = default;

QString CWindowsApplicationDetector::defaultQueryProgram() {
  QSettings settings(QStringLiteral("Lumora"), QStringLiteral("Orbiscope"));
  return queryProgramFromSettings(settings);
}

// A stored setting wins even when its value is empty, which switches the query off. Only an absent
// setting leads to the bundled program, and that is accepted only if it exists and is executable.
QString CWindowsApplicationDetector::queryProgramFromSettings(QSettings& settings) {
  const QString kSetting = QStringLiteral("installer/queryProgram");
  if (settings.contains(kSetting)) return settings.value(kSetting).toString();
  // Only the program's own folder: a bare name would run whatever the search path offers.
  const QString kBundled = QString::fromStdString(platform::PathInModuleFolder(
      reinterpret_cast<const void*>(&CWindowsApplicationDetector::queryProgramFromSettings), "InstallerQuery"));
  if (kBundled.isEmpty() || !QFileInfo(kBundled).isExecutable()) {
    qWarning() << "[ CWindowsApplicationDetector::queryProgramFromSettings ]"
               << "No installer query program beside the program, the query is off:" << kBundled;
    return {};
  }
  return kBundled;
}

void CWindowsApplicationDetector::detect(const QStringList& productCodeList) {
  // Cleared first, so an empty list or a failed find reports not installed. Version, location and
  // code from an earlier find stay readable.
  mpPrivate->mInstalled = false;
  if (productCodeList.isEmpty()) return;
  // Only the first code of the list is looked up, under the key <code>_is1.
  const QString& kCode = productCodeList.first();
  mpPrivate->findUnderRoots(kCode + kOwnSetupSuffix, kCode);
}

void CWindowsApplicationDetector::detectInstallShield(const QString& installShieldProductCode) {
  // mInstalled is never cleared on this path, so when nothing is found here its value from the
  // last detect call stays.
  if (mpPrivate->findUnderRoots(kInstallShieldPrefix + installShieldProductCode, installShieldProductCode))
    return;
  mpPrivate->detectRelatedProducts(installShieldProductCode);
}

bool CWindowsApplicationDetector::isInstalled() { return mpPrivate->mInstalled; }
QString CWindowsApplicationDetector::getVersion() { return mpPrivate->mVersion; }
QString CWindowsApplicationDetector::getInstallLocation() { return mpPrivate->mInstallLocation; }
QString CWindowsApplicationDetector::getProductCode() { return mpPrivate->mProductCode; }
