/*
 * A table from data type to item, filled by the constructor with each key and a default that is
 * also the starting value. Lookups of an unknown type log a warning and return an empty string or
 * an invalid variant; the default check returns true.
 */
#include "CConfigData.h"

#include <QDebug>

#include "CConfigDataEnum.h"

CConfigData::CConfigData() {
  auto add = [this](int type, const char* key, const QVariant& kDefault) {
    mItems.insert(type, Item{QString::fromLatin1(key), kDefault, kDefault});
  };
  // The server mode is stored as a qint64 holding Official, 2, so later values for it are accepted
  // only as 64-bit integers.
  add(CConfigDataEnum::ServerMode, "serverMode", QVariant(qint64(CConfigDataEnum::Official)));
  add(CConfigDataEnum::ReplaceDefaultRootUrl, "replaceDefaultRootUrl", QVariant(QString()));
  add(CConfigDataEnum::SkipTutorialPage, "skipTutorialPage", QVariant(false));
  add(CConfigDataEnum::ReplaceResyncDataTime, "replaceResyncDataTime", QVariant(qint64(3600)));
}

CConfigData::~CConfigData() = default;

QString CConfigData::getKeyString(const int& kDataType) const {
  const auto kIt = mItems.constFind(kDataType);
  if (kIt == mItems.constEnd()) {
    qWarning() << "[" << "CConfigData::getKeyString" << "]" << "getKeyString : Invalid data type:"
               << kDataType;
    return QString();
  }
  return kIt->key;
}

QVariant CConfigData::getValue(const int& kDataType) const {
  const auto kIt = mItems.constFind(kDataType);
  if (kIt == mItems.constEnd()) {
    qWarning() << "[" << "CConfigData::getValue" << "]" << "getValue : Invalid data type:" << kDataType;
    return QVariant();
  }
  return kIt->value;
}

bool CConfigData::isValueEqualDefault(const int& kDataType) const {
  const auto kIt = mItems.constFind(kDataType);
  if (kIt == mItems.constEnd()) {
    qWarning() << "[" << "CConfigData::isValueEqualDefault" << "]"
               << "isValueEqualDefault : Invalid data type:" << kDataType;
    // Returning true here makes the save loop skip an unknown type.
    return true;
  }
  return kIt->value == kIt->defaultValue;
}

void CConfigData::setValue(const int& kDataType, const QVariant& kData) {
  const auto kIt = mItems.find(kDataType);
  if (kIt == mItems.end()) {
    qWarning() << "[" << "CConfigData::setValue" << "]" << "setValue : Invalid data type:" << kDataType;
    return;
  }
  // Example: an int variant of 60 for the resync time is refused, since the item holds a qint64; a
  // qint64 of 60 is taken.
  if (kData.metaType() != kIt->value.metaType()) {
    qWarning() << "[" << "CConfigData::setValue" << "]" << "setValue : Type not match";
    return;
  }
  kIt->value = kData;
}
