#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "CApplicationBasicProperties.h"

class CApplicationInfoPrivate;
class CApplicationSupportMonitorHandler;
class CHyperApplicationDetector;
class CJsonObject;
class CQFileConnector;

// One live catalogue entry: the record plus what this computer knows of it (installed
// version and folder, card state, download progress). The detector, file connector and
// JSON object are shared by all entries, so updateStatus calls must never overlap.
class CApplicationInfo : public QObject {
  Q_OBJECT
 public:
  CApplicationInfo(const int& kIndex, const CApplicationBasicProperties& kRecord,
                   std::shared_ptr<CHyperApplicationDetector> pDetector,
                   std::shared_ptr<CQFileConnector> pFile, std::shared_ptr<CJsonObject> pJson,
                   std::shared_ptr<CApplicationSupportMonitorHandler> pSupportHandler,
                   QObject* pParent = nullptr);
  ~CApplicationInfo() override;

  virtual QString getDownloadUrl();
  virtual QString getForceUpdateFileUrl();
  // The install location and the executable's file name, joined with one separator.
  virtual QString getExecutablePath();
  virtual int getStatus();
  virtual void updateStatus();
  virtual QVariant getListModelRoleValue(int role);
  virtual void triggerWait();
  virtual void updateDownloadProgress(const double& progress);
  virtual int getSupportMonitorStatus(const QString& modelName);
  virtual const QSet<QString>& getLatestSupportMonitors();
  virtual const QSet<QString>& getInstalledSupportMonitors();
  virtual QString getDisplayName();
  virtual QString getProcessName();
  virtual QString getAlternativeProcessName();
  virtual QString getCurrentVersion();
  virtual QString getLatestVersion();
  virtual bool getIsSupportAllMonitors();
  virtual QStringList getExecuteArguments();
  virtual QString getInstallLocation();
  virtual bool getIsForceUpdateByRemote();
  virtual double getDownloadProgress();
  virtual QString getProductCode();

  int getIndex() const;
  int getItemStatus() const;

 signals:
  void statusUpdated(int kIndex);

 private:
  std::unique_ptr<CApplicationInfoPrivate> mpPrivate;
};
