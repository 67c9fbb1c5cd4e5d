#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "registry/RegistryStore.h"

// The settings operations of CQSettingConnector over one key of the platform registry
// store, as QSettings offers them over a registry key: "a/b" is value b of subkey a, whole
// numbers are DWORDs, everything else is text. Changes are stored at once.
class CRegistrySettings {
 public:
  CRegistrySettings(const QString& kKeyPath, platform::RegistryStore::View view,
                    std::shared_ptr<platform::RegistryStore> pStore);

  QVariant value(const QString& kKey, const QVariant& kDefault) const;
  void setValue(const QString& kKey, const QVariant& kValue);
  void beginGroup(const QString& kPrefix);
  // Removes the value or subkey kKey; an empty key removes everything in the current group.
  void remove(const QString& kKey);
  QStringList childGroups() const;
  QStringList childKeys() const;

  // True when kPath names a registry key (it starts with a hive).
  static bool isKeyPath(const QString& kPath);

 private:
  // The key holding kKey and the value's name.
  std::pair<std::string, std::string> locate(const QString& kKey) const;
  std::string groupKey() const;

  std::string mKeyPath;
  QString mGroup;
  platform::RegistryStore::View mView;
  std::shared_ptr<platform::RegistryStore> mpStore;
};
