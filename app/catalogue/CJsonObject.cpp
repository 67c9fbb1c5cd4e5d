/*
 * Wraps one heap-held QJsonObject that is read and changed through key paths, vectors of member
 * names from the root down. Lookups walk to the parent object of the last key; a missing or
 * non-object step becomes an empty object, so a bad path reports "not found" rather than failing.
 * Writes recurse down the path and rebuild each object on the way back, because Qt JSON values are
 * copies. The typed getters all go through getValue and convert its QVariant, returning empty
 * results when the path names nothing.
 */
#include "catalogue/CJsonObject.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace {

// The object in which the last key of the path is looked up; false when the path is empty.
bool walkToParent(const QJsonObject& kRoot, const CJsonObject::KeyPath& kKeyPath,
                  QJsonObject& kParent) {
  if (kKeyPath.empty()) {
    return false;
  }
  kParent = kRoot;
  // Stops one short of the end. For example, the path (a, b, c) on {"a": 1} turns the non-object 1
  // into an empty parent, so the lookup of c fails.
  for (size_t i = 0; i + 1 < kKeyPath.size(); ++i) {
    kParent = kParent.value(kKeyPath[i]).toObject();
  }
  return true;
}

// For example, the path (a, b) gives the log text ("a", "b").
QString keyPathText(const CJsonObject::KeyPath& kKeyPath) {
  QStringList quoted;
  for (const QString& kKey : kKeyPath) {
    quoted << QLatin1Char('"') + kKey + QLatin1Char('"');
  }
  return QLatin1Char('(') + quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// kDepth is the index of the key handled at this level. For the path (a, b) starting at depth 0, b
// is set inside a; starting at depth 1, b is set directly in kObject.
void setValueAt(QJsonObject& kObject, const CJsonObject::KeyPath& kKeyPath,
                const QVariant& kValue, int kDepth) {
  const int kCount = static_cast<int>(kKeyPath.size());
  // A single-key path or the last index falls through to the final insert.
  if (kCount > 1 && kDepth < kCount - 1) {
    QJsonObject child = kObject.value(kKeyPath[kDepth]).toObject();
    setValueAt(child, kKeyPath, kValue, kDepth + 1);
    // value() handed back a copy, so the changed child must be inserted again or the write is
    // lost; a missing or non-object member is replaced by the new object.
    kObject.insert(kKeyPath[kDepth], child);
    return;
  }
  kObject.insert(kKeyPath.back(), QJsonValue::fromVariant(kValue));
}

// Members in the JSON use hyphens, while the returned maps use underscore locale codes: "en-US"
// becomes "en_US".
const QString kEnUsMember = QStringLiteral("en-US");
const QString kZhTwMember = QStringLiteral("zh-TW");
const QString kEnUsCode = QStringLiteral("en_US");
const QString kZhTwCode = QStringLiteral("zh_TW");

}  // namespace

// The object is owned through a raw pointer, which is why copying is deleted: a copy would delete
// the same object twice.
CJsonObject::CJsonObject() : mpObject(new QJsonObject) {}

CJsonObject::~CJsonObject() { delete mpObject; }

bool CJsonObject::isJsonArray(const QVariant& kValue) {
  return kValue.typeId() == QMetaType::QVariantList;
}

bool CJsonObject::parseFromText(const QByteArray& kText) {
  QJsonParseError error;
  const QJsonDocument kDocument = QJsonDocument::fromJson(kText, &error);
  if (error.error != QJsonParseError::NoError) {
    qWarning() << "[" << "CJsonObject::parseFromText" << "]"
               << "parseFromText : Failed to parse JSON: " << error.errorString();
    return false;
  }
  *mpObject = kDocument.object();
  return true;
}

QByteArray CJsonObject::toText() { return QJsonDocument(*mpObject).toJson(QJsonDocument::Indented); }

void CJsonObject::setValue(const KeyPath& kKeyPath, const QVariant& kValue, int kDepth) {
  // The depth must index into the path; for example, a path of 2 keys accepts only depths 0 and 1.
  if (kKeyPath.empty() || kDepth < 0 || kDepth >= static_cast<int>(kKeyPath.size())) {
    qWarning() << "[" << "CJsonObject::setValue" << "]" << "setValue : Empty key path or bad depth"
               << kDepth;
    return;
  }
  setValueAt(*mpObject, kKeyPath, kValue, kDepth);
}

bool CJsonObject::getValue(const KeyPath& kKeyPath, QVariant& kValue,
                           const QVariant& kDefaultValue) {
  QJsonObject parent;
  if (walkToParent(*mpObject, kKeyPath, parent) && parent.contains(kKeyPath.back())) {
    kValue = parent.value(kKeyPath.back()).toVariant();
    return true;
  }
  kValue = kDefaultValue;
  qInfo().noquote() << "[" << "CJsonObject::getValue" << "]"
                    << "getValue : No such key in JSON object: " << keyPathText(kKeyPath);
  return false;
}

QString CJsonObject::getString(const KeyPath& kKeyPath) {
  QVariant value;
  if (!getValue(kKeyPath, value, QVariant())) {
    return QString();
  }
  return value.toString();
}

QStringList CJsonObject::getStringList(const KeyPath& kKeyPath) {
  QVariant value;
  if (!getValue(kKeyPath, value, QVariant())) {
    return QStringList();
  }
  return value.toStringList();
}

QVariantList CJsonObject::getFileList(const KeyPath& kKeyPath) {
  QVariant value;
  QVariantList result;
  // Without the array check, a string value would be split into a list of single letters by
  // toList.
  if (!getValue(kKeyPath, value, QVariant()) || !isJsonArray(value)) {
    return result;
  }
  const QJsonArray kArray = QJsonArray::fromVariantList(value.toList());
  for (const QJsonValue& kElement : kArray) {
    const QJsonObject kFile = kElement.toObject();
    QVariantMap entry;
    // Each member is taken only as a JSON string; a missing member, or one of another type such as
    // a number, becomes an empty string.
    for (const char* kKey : {"filename", "source", "type", "size"}) {
      const QString kName = QString::fromLatin1(kKey);
      entry.insert(kName, kFile.value(kName).toString());
    }
    result.append(QVariant(entry));
  }
  return result;
}

QStringList CJsonObject::keys() {
  QStringList names = mpObject->keys();
  // Sorted so the order does not depend on how QJsonObject stores its keys.
  names.sort();
  return names;
}

void CJsonObject::clear() { *mpObject = QJsonObject(); }

bool CJsonObject::contains(const KeyPath& kKeyPath) {
  QJsonObject parent;
  return walkToParent(*mpObject, kKeyPath, parent) && parent.contains(kKeyPath.back());
}

QByteArray CJsonObject::createDetailRequestBody(const QString& kEnv, const QString& kOs,
                                                const QString& kDisplayName) {
  QJsonObject body;
  body.insert(QStringLiteral("env"), kEnv);
  body.insert(QStringLiteral("os"), kOs);
  body.insert(QStringLiteral("displayName"), kDisplayName);
  return QJsonDocument(body).toJson(QJsonDocument::Indented);
}

QVariantMap CJsonObject::getLanguageStringMap(const KeyPath& kKeyPath) {
  QVariant value;
  QVariantMap result;
  if (!getValue(kKeyPath, value, QVariant())) {
    return result;
  }
  const QJsonObject kTexts = value.toJsonObject();
  // Both locale entries are always present in the result; a missing language member gives an empty
  // string.
  result.insert(kEnUsCode, kTexts.value(kEnUsMember).toString());
  result.insert(kZhTwCode, kTexts.value(kZhTwMember).toString());
  return result;
}

QVariantMap CJsonObject::getLanguageStringListMap(const KeyPath& kKeyPath) {
  QVariant value;
  QVariantMap result;
  if (!getValue(kKeyPath, value, QVariant())) {
    return result;
  }
  const QJsonObject kTexts = value.toJsonObject();
  // A language member that is not an array gives an empty list, not one split into letters,
  // because the conversion goes through the JSON value's variant.
  result.insert(kEnUsCode, kTexts.value(kEnUsMember).toVariant().toStringList());
  result.insert(kZhTwCode, kTexts.value(kZhTwMember).toVariant().toStringList());
  return result;
}
