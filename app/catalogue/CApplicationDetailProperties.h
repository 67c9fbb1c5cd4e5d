#pragma once

// The value record of one application's detail document. Crosses threads by value in
// queued signals, so it is a registered meta-type.

#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CApplicationDetailProperties {
 public:
  QString s3Path;
  QString displayName;
  QString icon;
  QString compatibility;
  QString version;
  QString type;
  QVariantMap description;
  QString userGuide;
  QVariantList content;
  QVariantMap features;
  QString editor;
  QString email;
  QString updatedTime;
  QString size;

  bool operator==(const CApplicationDetailProperties& kOther) const;
  bool operator!=(const CApplicationDetailProperties& kOther) const { return !(*this == kOther); }
};

Q_DECLARE_METATYPE(CApplicationDetailProperties)
