#pragma once

#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <memory>

class CRegistrySettings;

// One settings store at a time, chosen by open(). Before the first open() the reading
// operations answer as an empty store and the writing ones do nothing.
//
// Registry32 and Registry64 open a key of the platform registry store in its 32- or 64-bit
// view; Native (and any unknown code) opens a registry key path in this program's own view
// and any other path as the system's native settings file; Ini opens an INI file.
class CQSettingConnector : public QObject {
  Q_OBJECT
 public:
  // Our own codes; 0 is the INI format (Qt numbers them the other way round).
  // A fixed underlying type: callers may pass codes outside the table.
  enum Format : int { Ini = 0, Native = 1, Registry32 = 2, Registry64 = 3 };
  Q_ENUM(Format)

  explicit CQSettingConnector(QObject* pParent = nullptr);
  ~CQSettingConnector() override;

  // A fresh settings object for path in the format of that code; any other code opens the
  // native store.
  virtual void open(const QString& path, const CQSettingConnector::Format& format);
  virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant());
  virtual void setValue(const QString& key, const QVariant& value);
  virtual void sync();
  virtual void beginGroup(const QString& prefix);
  virtual void remove(const QString& key);
  virtual QStringList childGroups();
  virtual QStringList childKeys();

  // The settings format that open() selects for a code outside the registry.
  static QSettings::Format settingsFormat(int code);

 private:
  std::shared_ptr<QSettings> mpSettings;
  std::shared_ptr<CRegistrySettings> mpRegistry;
};
