#pragma once

// The value record of one catalogue application. It travels between threads by value in
// queued signals, so it is a registered meta-type.

#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class CApplicationBasicProperties {
 public:
  QString displayName;
  QString processName;
  QString alternativeProcessName;
  QString description;
  QString iconUrl;
  QString programFilePath;
  QString exeFileName;
  QString downloadUrl;
  int type = 0;
  QString latestVersion;
  bool isSupportAllMonitors = false;
  QSet<QString> installedSupportMonitors;
  QSet<QString> latestSupportMonitors;
  QString applicationName;
  QString installShieldProductCode;
  QString productCode;
  QStringList productCodeList;
  QString forceUpdateVersion;
  QString forceUpdateFileUrl;
  QStringList appSource;
  QString link;
  QVariantMap descriptions;

  bool operator==(const CApplicationBasicProperties& kOther) const;
  bool operator!=(const CApplicationBasicProperties& kOther) const { return !(*this == kOther); }
};

Q_DECLARE_METATYPE(CApplicationBasicProperties)
