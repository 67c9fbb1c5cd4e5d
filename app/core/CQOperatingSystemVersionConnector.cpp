/*
 * Builds one name-plus-major-version text from a replaceable version source. The default source
 * asks QOperatingSystemVersion when it recognises the system and falls back to QSysInfo otherwise.
 * Tests can pass their own source through the second constructor.
 */
#include "CQOperatingSystemVersionConnector.h"

#include <QOperatingSystemVersion>
#include <QSysInfo>
#include <utility>

CQOperatingSystemVersionConnector::CQOperatingSystemVersionConnector()
    : mSource(&CQOperatingSystemVersionConnector::systemVersion) {}

CQOperatingSystemVersionConnector::CQOperatingSystemVersionConnector(Source source)
    : mSource(std::move(source)) {}

CQOperatingSystemVersionConnector::Version CQOperatingSystemVersionConnector::systemVersion() {
  const QOperatingSystemVersion kCurrent = QOperatingSystemVersion::current();
  Version version;
  if (kCurrent.type() != QOperatingSystemVersion::Unknown) {
    version.name = kCurrent.name();
    version.major = kCurrent.majorVersion();
    version.minor = kCurrent.minorVersion();
    version.micro = kCurrent.microVersion();
    return version;
  }
  // Linux distributions: the product name with its first letter raised, and its version.
  QString name = QSysInfo::productType();
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  version.name = name;
  // Missing parts read as empty strings and become 0, so "12" gives 12, 0, 0 and "22.04" gives 22,
  // 4, 0.
  const QStringList kParts = QSysInfo::productVersion().split(QLatin1Char('.'));
  version.major = kParts.value(0).toInt();
  version.minor = kParts.value(1).toInt();
  version.micro = kParts.value(2).toInt();
  return version;
}

QString CQOperatingSystemVersionConnector::osVersionString() {
  const Version kVersion = mSource();
  QString versionText = QString::number(kVersion.major);
  // Under major 10, a micro (build) of 22000 or more is shown as 11: 10.0.22631 gives "Windows11",
  // 10.0.19045 gives "Windows10".
  if (kVersion.name == QLatin1String("Windows") && versionText == QLatin1String("10") &&
      kVersion.micro >= 22000) {
    versionText = QStringLiteral("11");
  }
  // No separator is added: "Debian" and 12 give "Debian12".
  return kVersion.name + versionText;
}
