#pragma once

// One JSON object document, addressed by key paths. Users keep one instance and reuse it
// for every document they read or write; one thread at a time.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

class QJsonObject;

class CJsonObject {
 public:
  using KeyPath = std::vector<QString>;

  CJsonObject();
  virtual ~CJsonObject();
  CJsonObject(const CJsonObject&) = delete;
  CJsonObject& operator=(const CJsonObject&) = delete;

  // True when the text parsed; the held object then is its top-level object (empty for an
  // array). On failure the previous content stays.
  virtual bool parseFromText(const QByteArray& kText);
  virtual QByteArray toText();
  virtual void setValue(const KeyPath& kKeyPath, const QVariant& kValue, int kDepth);
  // False (and kValue = kDefaultValue) when the path names nothing; an empty path names
  // nothing.
  virtual bool getValue(const KeyPath& kKeyPath, QVariant& kValue, const QVariant& kDefaultValue);
  virtual QString getString(const KeyPath& kKeyPath);
  virtual QStringList getStringList(const KeyPath& kKeyPath);
  // One map per array element with the keys "filename", "source", "type", "size"; a value
  // that is not a JSON array gives an empty list.
  virtual QVariantList getFileList(const KeyPath& kKeyPath);
  virtual QStringList keys();
  virtual void clear();
  virtual bool contains(const KeyPath& kKeyPath);
  virtual QByteArray createDetailRequestBody(const QString& kEnv, const QString& kOs,
                                             const QString& kDisplayName);
  virtual QVariantMap getLanguageStringMap(const KeyPath& kKeyPath);
  virtual QVariantMap getLanguageStringListMap(const KeyPath& kKeyPath);

  // True only when the variant came from a JSON array (Qt would also turn a string into a
  // list of its letters).
  static bool isJsonArray(const QVariant& kValue);

 private:
  QJsonObject* mpObject;
};
