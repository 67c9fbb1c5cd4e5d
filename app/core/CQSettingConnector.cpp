#include "CQSettingConnector.h"

#include <QHash>

namespace {

const QHash<int, QSettings::Format>& formatTable() {
  static const QHash<int, QSettings::Format> kTable = {
      {CQSettingConnector::Ini, QSettings::IniFormat},
      {CQSettingConnector::Native, QSettings::NativeFormat},
      // The registry views have no store of their own yet on this system.
      {CQSettingConnector::Registry32, QSettings::NativeFormat},
      {CQSettingConnector::Registry64, QSettings::NativeFormat},
  };
  return kTable;
}

}  // namespace

CQSettingConnector::CQSettingConnector(QObject* pParent) : QObject(pParent) {}

CQSettingConnector::~CQSettingConnector() = default;

QSettings::Format CQSettingConnector::settingsFormat(int code) {
  return formatTable().value(code, QSettings::NativeFormat);
}

void CQSettingConnector::open(const QString& path, const CQSettingConnector::Format& format) {
  mpSettings = std::make_shared<QSettings>(path, settingsFormat(format));
}

QVariant CQSettingConnector::value(const QString& key, const QVariant& defaultValue) {
  return mpSettings ? mpSettings->value(key, defaultValue) : defaultValue;
}

void CQSettingConnector::setValue(const QString& key, const QVariant& value) {
  if (mpSettings) mpSettings->setValue(key, value);
}

void CQSettingConnector::sync() {
  if (mpSettings) mpSettings->sync();
}

void CQSettingConnector::beginGroup(const QString& prefix) {
  if (mpSettings) mpSettings->beginGroup(prefix);
}

void CQSettingConnector::remove(const QString& key) {
  if (mpSettings) mpSettings->remove(key);
}

QStringList CQSettingConnector::childGroups() {
  return mpSettings ? mpSettings->childGroups() : QStringList();
}

QStringList CQSettingConnector::childKeys() {
  return mpSettings ? mpSettings->childKeys() : QStringList();
}
