/*
 * Maps settings calls onto a registry store. Keys are turned into backslash paths and joined under
 * the base key and the current group, then split into the holding key and the value name before
 * each store call. Integers and booleans are written as DWORDs and read back as ints; other values
 * are stored as text.
 */
#include "CRegistrySettings.h"

#include <QRegularExpression>
#include <utility>

namespace {

using platform::RegistryStore;

// Registry paths use backslashes; settings keys may use either separator.
QString toKeyPath(QString path) {
  // Example: "a/b/" becomes "a\\b" after this swap and the loop below; a lone "/" becomes empty.
  path.replace(QLatin1Char('/'), QLatin1Char('\\'));
  while (path.endsWith(QLatin1Char('\\'))) path.chop(1);
  return path;
}

QStringList fromNames(const std::vector<std::string>& kNames) {
  QStringList list;
  for (const std::string& kName : kNames) {
    // Empty names are dropped, so the lists hold only named values and subkeys.
    if (!kName.empty()) list << QString::fromStdString(kName);
  }
  return list;
}

}  // namespace

CRegistrySettings::CRegistrySettings(const QString& kKeyPath, RegistryStore::View view,
                                     std::shared_ptr<RegistryStore> pStore)
    : mKeyPath(toKeyPath(kKeyPath).toStdString()), mView(view), mpStore(std::move(pStore)) {}

bool CRegistrySettings::isKeyPath(const QString& kPath) {
  // Accepts any "HKEY_" name or one of the short hive forms, in any case, followed by a separator
  // or the end: "hkcu/Software" matches, "HKCUX" does not.
  static const QRegularExpression kHive(
      QStringLiteral("^(HKEY_[A-Z_]+|HKCU|HKLM|HKCR|HKU|HKCC)([\\\\/]|$)"),
      QRegularExpression::CaseInsensitiveOption);
  return kHive.match(kPath).hasMatch();
}

std::string CRegistrySettings::groupKey() const {
  return mGroup.isEmpty() ? mKeyPath : mKeyPath + "\\" + toKeyPath(mGroup).toStdString();
}

std::pair<std::string, std::string> CRegistrySettings::locate(const QString& kKey) const {
  const QString kPath = toKeyPath(kKey);
  // Example: in group "g", key "a/b" yields the key mKeyPath\g\a and the value name "b"; a key
  // without a separator is a value of the group key itself.
  const int kSplit = kPath.lastIndexOf(QLatin1Char('\\'));
  if (kSplit < 0) return {groupKey(), kPath.toStdString()};
  return {groupKey() + "\\" + kPath.left(kSplit).toStdString(), kPath.mid(kSplit + 1).toStdString()};
}

QVariant CRegistrySettings::value(const QString& kKey, const QVariant& kDefault) const {
  const auto [kKeyPath, kName] = locate(kKey);
  const auto kValue = mpStore->GetValue(kKeyPath, mView, kName);
  if (!kValue) return kDefault;
  if (kValue->type == RegistryStore::Type::kDword) return static_cast<int>(kValue->dword);
  return QString::fromStdString(kValue->text);
}

void CRegistrySettings::setValue(const QString& kKey, const QVariant& kValue) {
  const auto [kKeyPath, kName] = locate(kKey);
  std::string error;
  // Int, UInt and Bool become DWORDs through toUInt, so true is stored as 1; qint64, double and
  // every other type are stored as text.
  switch (kValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
      mpStore->SetDword(kKeyPath, mView, kName, kValue.toUInt(), &error);
      break;
    default:
      mpStore->SetString(kKeyPath, mView, kName, kValue.toString().toStdString(), &error);
      break;
  }
}

void CRegistrySettings::beginGroup(const QString& kPrefix) {
  mGroup = mGroup.isEmpty() ? kPrefix : mGroup + QLatin1Char('\\') + kPrefix;
}

void CRegistrySettings::remove(const QString& kKey) {
  std::string error;
  // An empty key clears the group: first its values, then its subkeys; the group's own key stays.
  if (kKey.isEmpty()) {
    for (const std::string& kName : mpStore->ValueNames(groupKey(), mView)) {
      mpStore->DeleteValue(groupKey(), mView, kName, &error);
    }
    for (const std::string& kSub : mpStore->SubKeys(groupKey(), mView)) {
      mpStore->DeleteKey(groupKey() + "\\" + kSub, mView, &error);
    }
    return;
  }
  const auto [kKeyPath, kName] = locate(kKey);
  mpStore->DeleteValue(kKeyPath, mView, kName, &error);
  // A named key removes both the value of that name and a subkey of the same name.
  mpStore->DeleteKey(kKeyPath + "\\" + kName, mView, &error);
}

QStringList CRegistrySettings::childGroups() const {
  return fromNames(mpStore->SubKeys(groupKey(), mView));
}

QStringList CRegistrySettings::childKeys() const {
  return fromNames(mpStore->ValueNames(groupKey(), mView));
}
