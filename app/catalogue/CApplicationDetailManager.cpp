/*
 * Keeps two lookup tables keyed by the display name with its blanks removed: full detail records,
 * and each application's supported monitor models grouped by their two-character prefix. The two
 * list setters apply their input at once when called on the manager's own thread. From any other
 * thread they queue a copy to run there later, so the tables are written only on the manager's
 * thread. Every getter normalises the name it is given, so "Display Pad" and "DisplayPad" find the
 * same entry. An unknown name yields a default record, which means empty strings, lists and maps.
 */
#include "catalogue/CApplicationDetailManager.h"

#include <QThread>
#include <algorithm>

#include "LanguageManager.h"

CApplicationDetailManager::CApplicationDetailManager() : QObject(nullptr) {
  // Registers both record types with Qt's meta-type system so they can travel in queued signals
  // and inside QVariants.
  qRegisterMetaType<CApplicationBasicProperties>("CApplicationBasicProperties");
  qRegisterMetaType<CApplicationDetailProperties>("CApplicationDetailProperties");
}

CApplicationDetailManager::~CApplicationDetailManager() = default;

QString CApplicationDetailManager::normalise(const QString& kDisplayName) {
  // Only U+0020 is removed; tabs and other whitespace stay, so "Display Pad" becomes "DisplayPad"
  // but "Display\tPad" is unchanged.
  QString key = kDisplayName;
  key.remove(QLatin1Char(' '));
  return key;
}

QVariantMap CApplicationDetailManager::groupMonitors(const QSet<QString>& kModels) {
  // Sorting first means each group's list comes out in ascending order. QMap already keeps the
  // group keys ordered.
  QStringList sorted(kModels.cbegin(), kModels.cend());
  std::sort(sorted.begin(), sorted.end());
  QMap<QString, QStringList> groups;
  for (const QString& kModel : sorted) {
    // Example: {"zb27", "za32", "zb24"} gives "za" -> ["za32"] and "zb" -> ["zb24", "zb27"]. A
    // name shorter than two characters is its own key, and an empty name groups under "".
    groups[kModel.left(2)].append(kModel);
  }
  QVariantMap map;
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    // Each QStringList is wrapped in a QVariant, so the result is a plain QVariantMap that QML can
    // read.
    map.insert(it.key(), it.value());
  }
  return map;
}

void CApplicationDetailManager::setApplicationDetailPropertiesList(
    const std::vector<CApplicationDetailProperties>& kList, const bool& /*kFromServer*/) {
  // On the owning thread the update is finished when this call returns. The queued path returns
  // before the tables change.
  if (QThread::currentThread() == thread()) {
    applyDetails(kList);
    return;
  }
  // The lambda captures the vector by value, so the data outlives the caller's argument until the
  // manager's event loop runs it.
  QMetaObject::invokeMethod(this, [this, kList] { applyDetails(kList); }, Qt::QueuedConnection);
}

void CApplicationDetailManager::setApplicationBasicPropertiesList(
    const std::vector<CApplicationBasicProperties>& kRecords) {
  if (QThread::currentThread() == thread()) {
    applyMonitors(kRecords);
    return;
  }
  QMetaObject::invokeMethod(this, [this, kRecords] { applyMonitors(kRecords); },
                            Qt::QueuedConnection);
}

void CApplicationDetailManager::applyDetails(const std::vector<CApplicationDetailProperties>& kList) {
  // mDetailList is replaced outright, but the table is only inserted into. Names missing from the
  // new list keep their earlier record, and when a name repeats, the last record wins.
  mDetailList = kList;
  for (const CApplicationDetailProperties& kDetail : kList) {
    mDetailTable.insert(normalise(kDetail.displayName), kDetail);
  }
}

void CApplicationDetailManager::applyMonitors(
    const std::vector<CApplicationBasicProperties>& kRecords) {
  for (const CApplicationBasicProperties& kRecord : kRecords) {
    // Same insert-only rule as the detail table: a later record with the same normalised name
    // replaces the earlier group map.
    mMonitorTable.insert(normalise(kRecord.displayName), groupMonitors(kRecord.latestSupportMonitors));
  }
}

CApplicationDetailProperties CApplicationDetailManager::detail(const QString& kDisplayName) const {
  // QHash::value returns a default-constructed record when the key is absent, which is what makes
  // unknown names give empty fields.
  return mDetailTable.value(normalise(kDisplayName));
}

void CApplicationDetailManager::setLanguageCodeSource(std::function<QString()> kSource) {
  mLanguageCodeSource = std::move(kSource);
}

QString CApplicationDetailManager::languageCode() const {
  // An injected source takes priority; without one, the language comes from the LanguageManager
  // singleton.
  if (mLanguageCodeSource) {
    return mLanguageCodeSource();
  }
  return LanguageManager::instance()->currentLanguageCode();
}

QString CApplicationDetailManager::getS3Path(const QString& kDisplayName) const {
  return detail(kDisplayName).s3Path;
}
QString CApplicationDetailManager::getIcon(const QString& kDisplayName) const {
  return detail(kDisplayName).icon;
}
QString CApplicationDetailManager::getCompatibility(const QString& kDisplayName) const {
  return detail(kDisplayName).compatibility;
}
QString CApplicationDetailManager::getVersion(const QString& kDisplayName) const {
  return detail(kDisplayName).version;
}
QString CApplicationDetailManager::getType(const QString& kDisplayName) const {
  return detail(kDisplayName).type;
}
QString CApplicationDetailManager::getDescription(const QString& kDisplayName) const {
  // The description is a map from language code to text. A language missing from the map gives an
  // invalid QVariant, and so an empty string.
  return detail(kDisplayName).description.value(languageCode()).toString();
}
QString CApplicationDetailManager::getUserGuide(const QString& kDisplayName) const {
  return detail(kDisplayName).userGuide;
}
QVariantList CApplicationDetailManager::getContent(const QString& kDisplayName) const {
  return detail(kDisplayName).content;
}
QStringList CApplicationDetailManager::getFeatures(const QString& kDisplayName) const {
  // As with the description, a language absent from the features map gives an empty list.
  return detail(kDisplayName).features.value(languageCode()).toStringList();
}
QString CApplicationDetailManager::getEditor(const QString& kDisplayName) const {
  return detail(kDisplayName).editor;
}
QString CApplicationDetailManager::getEmail(const QString& kDisplayName) const {
  return detail(kDisplayName).email;
}
QString CApplicationDetailManager::getUpdatedTime(const QString& kDisplayName) const {
  return detail(kDisplayName).updatedTime;
}
QString CApplicationDetailManager::getSize(const QString& kDisplayName) const {
  return detail(kDisplayName).size;
}
QVariantMap CApplicationDetailManager::getMonitorList(const QString& kDisplayName) const {
  // An unknown name gives an empty map rather than an error.
  return mMonitorTable.value(normalise(kDisplayName));
}
