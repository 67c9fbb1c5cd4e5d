/*
 * Declares the QObject exposed to QML. The setters are plain C++ entry points, and every getter is
 * invokable from QML. All members are virtual, so a subclass can replace any of them.
 */
#pragma once

// The detail page's face towards QML: one getter per field, by display name.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "catalogue/CApplicationBasicProperties.h"
#include "catalogue/CApplicationDetailProperties.h"

// A forward declaration is enough here because only a shared_ptr to the manager is held; the full
// type is included in the source file.
class CApplicationDetailManager;

class CApplicationDetailModule : public QObject {
  Q_OBJECT
 public:
  // Explicit, so a bare shared_ptr never converts silently into a module.
  explicit CApplicationDetailModule(std::shared_ptr<CApplicationDetailManager> kManager,
                                    QObject* kParent = nullptr);
  ~CApplicationDetailModule() override;

  // The setters are not Q_INVOKABLE, so QML cannot call them; they are fed from C++ only.
  virtual void setApplicationDetailPropertiesList(
      const std::vector<CApplicationDetailProperties>& kList, const bool& kFromServer);
  virtual void setApplicationBasicPropertiesList(
      const std::vector<CApplicationBasicProperties>& kRecords);

  // Each getter looks the name up in the manager. An unknown name yields an empty value rather
  // than an error.
  Q_INVOKABLE virtual QString getS3Path(QString kDisplayName);
  Q_INVOKABLE virtual QString getIcon(QString kDisplayName);
  Q_INVOKABLE virtual QString getCompatibility(QString kDisplayName);
  Q_INVOKABLE virtual QString getVersion(QString kDisplayName);
  Q_INVOKABLE virtual QString getType(QString kDisplayName);
  Q_INVOKABLE virtual QString getDescription(QString kDisplayName);
  Q_INVOKABLE virtual QString getUserGuide(QString kDisplayName);
  Q_INVOKABLE virtual QVariantList getContent(QString kDisplayName);
  Q_INVOKABLE virtual QStringList getFeatures(QString kDisplayName);
  Q_INVOKABLE virtual QString getEditor(QString kDisplayName);
  Q_INVOKABLE virtual QString getEmail(QString kDisplayName);
  Q_INVOKABLE virtual QString getUpdatedTime(QString kDisplayName);
  Q_INVOKABLE virtual QString getSize(QString kDisplayName);
  Q_INVOKABLE virtual QVariantMap getMonitorList(QString kDisplayName);

 private:
  // Ownership is shared, so other holders of the same manager see the same tables.
  std::shared_ptr<CApplicationDetailManager> mpManager;
};
