#pragma once

// Detail records and supported-monitor groups of the catalogue applications, keyed by the
// display name with every blank removed. The tables belong to the manager's thread (the GUI
// thread): a hand-over from another thread is queued there, so a getter sees the tables
// either before or after it, never half-replaced.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "catalogue/CApplicationBasicProperties.h"
#include "catalogue/CApplicationDetailProperties.h"

class CApplicationDetailManager : public QObject {
  Q_OBJECT
 public:
  CApplicationDetailManager();
  ~CApplicationDetailManager() override;

  void setApplicationDetailPropertiesList(const std::vector<CApplicationDetailProperties>& kList,
                                          const bool& kFromServer);
  void setApplicationBasicPropertiesList(const std::vector<CApplicationBasicProperties>& kRecords);

  QString getS3Path(const QString& kDisplayName) const;
  QString getIcon(const QString& kDisplayName) const;
  QString getCompatibility(const QString& kDisplayName) const;
  QString getVersion(const QString& kDisplayName) const;
  QString getType(const QString& kDisplayName) const;
  QString getDescription(const QString& kDisplayName) const;
  QString getUserGuide(const QString& kDisplayName) const;
  QVariantList getContent(const QString& kDisplayName) const;
  QStringList getFeatures(const QString& kDisplayName) const;
  QString getEditor(const QString& kDisplayName) const;
  QString getEmail(const QString& kDisplayName) const;
  QString getUpdatedTime(const QString& kDisplayName) const;
  QString getSize(const QString& kDisplayName) const;
  QVariantMap getMonitorList(const QString& kDisplayName) const;

  // Where the current interface language code ("en_US", "zh_TW") comes from.
  void setLanguageCodeSource(std::function<QString()> kSource);

  // The display name without blanks (U+0020); nothing else changes.
  static QString normalise(const QString& kDisplayName);
  // Model names sorted and grouped by their first two characters.
  static QVariantMap groupMonitors(const QSet<QString>& kModels);

 signals:
  void applicationDetailChanged();

 private:
  void applyDetails(const std::vector<CApplicationDetailProperties>& kList);
  void applyMonitors(const std::vector<CApplicationBasicProperties>& kRecords);
  CApplicationDetailProperties detail(const QString& kDisplayName) const;
  QString languageCode() const;

  std::vector<CApplicationDetailProperties> mDetailList;
  QHash<QString, CApplicationDetailProperties> mDetailTable;
  QHash<QString, QVariantMap> mMonitorTable;
  std::function<QString()> mLanguageCodeSource;
};
