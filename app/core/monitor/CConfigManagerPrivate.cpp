/*
 * Reads and writes "config.json" in the writable location the paths connector reports. Loading
 * copies into the data each key present in the file. Saving rebuilds the JSON from the values that
 * differ from their defaults and replaces the file as a whole.
 */
#include "CConfigManagerPrivate.h"

#include <QDebug>
#include <QDir>
#include <QSaveFile>

#include "CConfigData.h"
#include "CConfigDataEnum.h"
#include "CQFileConnector.h"
#include "CQStandardPathsConnector.h"
#include "catalogue/CJsonObject.h"

namespace {
const QString kConfigFileName = QStringLiteral("config.json");
const QString kSeparator = QStringLiteral("/");
constexpr const char* kLoad = "CConfigManagerPrivate::loadConfig";
constexpr const char* kSave = "CConfigManagerPrivate::saveConfig";
}  // namespace

QString CConfigManagerPrivate::configFolder() const { return paths->writableLocation(); }

QString CConfigManagerPrivate::configPath() const { return configFolder() + kSeparator + kConfigFileName; }

void CConfigManagerPrivate::loadConfig() {
  const QString kPath = configPath();
  // Without a file, every item keeps its default.
  if (!file->exists(kPath)) {
    qWarning() << "[" << kLoad << "]" << "Config file does not exists:" << kPath;
    return;
  }
  file->setFileName(kPath);
  if (!file->openReadOnly()) {
    qWarning() << "[" << kLoad << "]" << "Cannot open config file";
    return;
  }
  // Cleared first so that keys from an earlier parse cannot leak into this one.
  json->clear();
  json->parseFromText(file->readAll());
  file->close();

  for (int type = CConfigDataEnum::TypeStart; type < CConfigDataEnum::TypeEnd; ++type) {
    const CJsonObject::KeyPath kKey{data->getKeyString(type)};
    if (!json->contains(kKey)) continue;
    QVariant value;
    json->getValue(kKey, value, QVariant());
    // A value of the wrong type, such as "skipTutorialPage": "yes", is refused by the data, and
    // the default stays.
    data->setValue(type, value);
  }
}

void CConfigManagerPrivate::saveConfig() {
  // Starting empty means an item set back to its default disappears from the file.
  json->clear();
  for (int type = CConfigDataEnum::TypeStart; type < CConfigDataEnum::TypeEnd; ++type) {
    if (data->isValueEqualDefault(type)) continue;
    json->setValue(CJsonObject::KeyPath{data->getKeyString(type)}, data->getValue(type), 0);
  }

  // The local data folder may not exist yet on a first run.
  const QString kFolder = configFolder();
  // A failure is only logged, and the save still tries to open the file.
  if (!QDir().mkpath(kFolder)) {
    qWarning() << "[" << kSave << "]" << "Cannot create config folder" << kFolder;
  }
  // Written beside the file and renamed over it: an interrupted save leaves the old file.
  QSaveFile out(configPath());
  if (!out.open(QIODevice::WriteOnly)) {
    qWarning() << "[" << kSave << "]" << "Cannot open config file";
    return;
  }
  out.write(json->toText());
  if (!out.commit()) {
    qWarning() << "[" << kSave << "]" << "Cannot write config file" << out.errorString();
  }
}
