#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// The four configuration items with their JSON keys, current values and defaults. The whole
// numbers are 64-bit integer variants, as Qt's JSON reader returns whole JSON numbers, and a
// value is accepted only with its item's exact variant type.
class CConfigData {
 public:
  struct Item {
    QString key;
    QVariant value;
    QVariant defaultValue;
  };

  CConfigData();
  virtual ~CConfigData();

  QString getKeyString(const int& kDataType) const;
  QVariant getValue(const int& kDataType) const;
  bool isValueEqualDefault(const int& kDataType) const;
  void setValue(const int& kDataType, const QVariant& kData);

 private:
  QHash<int, Item> mItems;
};
