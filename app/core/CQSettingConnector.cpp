/*
 * Routes settings calls to one of two backends chosen by open(): a QSettings object or a registry
 * settings object over the platform registry store. open() drops the previous backend first, so at
 * most one is set, and each call forwards to whichever exists. sync reaches only QSettings.
 */
#include "CQSettingConnector.h"

#include <QHash>

#include "CRegistrySettings.h"
#include "registry/RegistryStore.h"

namespace {

// Maps this class's codes to Qt's formats. The registry codes map to native only for
// settingsFormat, since open() never builds a QSettings for them.
const QHash<int, QSettings::Format>& formatTable() {
  static const QHash<int, QSettings::Format> kTable = {
      {CQSettingConnector::Ini, QSettings::IniFormat},
      {CQSettingConnector::Native, QSettings::NativeFormat},
      // The registry views are served by the registry store (see open()).
      {CQSettingConnector::Registry32, QSettings::NativeFormat},
      {CQSettingConnector::Registry64, QSettings::NativeFormat},
  };
  return kTable;
}

}  // namespace

CQSettingConnector::CQSettingConnector(QObject* pParent) : QObject(pParent) {}

CQSettingConnector::~CQSettingConnector() = default;

QSettings::Format CQSettingConnector::settingsFormat(int code) {
  // An unknown code, such as 7, falls back to the native format.
  return formatTable().value(code, QSettings::NativeFormat);
}

void CQSettingConnector::open(const QString& path, const CQSettingConnector::Format& format) {
  using View = platform::RegistryStore::View;
  // Ini always means a file. Native or an unknown code becomes a registry view only when the path
  // looks like a key path.
  const bool kRegistry = format == Registry32 || format == Registry64 ||
                         (format != Ini && CRegistrySettings::isKeyPath(path));
  mpSettings.reset();
  mpRegistry.reset();
  if (!kRegistry) {
    mpSettings = std::make_shared<QSettings>(path, settingsFormat(format));
    return;
  }
  // The pointer size picks this build's own view: 8 bytes gives the 64-bit view.
  const View kNativeView = sizeof(void*) == 8 ? View::k64 : View::k32;
  const View kView = format == Registry32 ? View::k32 : format == Registry64 ? View::k64 : kNativeView;
  mpRegistry = std::make_shared<CRegistrySettings>(path, kView,
                                                   std::make_shared<platform::RegistryStore>());
}

QVariant CQSettingConnector::value(const QString& key, const QVariant& defaultValue) {
  // Before any open(), neither backend exists and the default is returned.
  if (mpRegistry) return mpRegistry->value(key, defaultValue);
  return mpSettings ? mpSettings->value(key, defaultValue) : defaultValue;
}

void CQSettingConnector::setValue(const QString& key, const QVariant& value) {
  if (mpRegistry) mpRegistry->setValue(key, value);
  if (mpSettings) mpSettings->setValue(key, value);
}

void CQSettingConnector::sync() {
  if (mpSettings) mpSettings->sync();
}

void CQSettingConnector::beginGroup(const QString& prefix) {
  if (mpRegistry) mpRegistry->beginGroup(prefix);
  if (mpSettings) mpSettings->beginGroup(prefix);
}

void CQSettingConnector::remove(const QString& key) {
  if (mpRegistry) mpRegistry->remove(key);
  if (mpSettings) mpSettings->remove(key);
}

QStringList CQSettingConnector::childGroups() {
  if (mpRegistry) return mpRegistry->childGroups();
  return mpSettings ? mpSettings->childGroups() : QStringList();
}

QStringList CQSettingConnector::childKeys() {
  if (mpRegistry) return mpRegistry->childKeys();
  return mpSettings ? mpSettings->childKeys() : QStringList();
}
