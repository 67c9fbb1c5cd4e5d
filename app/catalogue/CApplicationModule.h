/*
 * Declares the catalogue module that QML sees: properties for the list model, the batch status and
 * the batch download progress, invokable methods that forward to CApplicationManager, and
 * applicationsRunning, which reports which applications block an install before any download
 * begins.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "CApplicationBasicProperties.h"
#include "CApplicationListModel.h"

class CApplicationManager;
class CApplicationModulePrivate;
class CGoogleAnalyticsManager;
class CMonitorModule;

// The catalogue's face toward QML and the application core; forwards to the manager.
class CApplicationModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(CApplicationListModel* applicationListModel READ applicationListModel CONSTANT)
  Q_PROPERTY(int eachAppsForceUpdateStatus READ getEachAppsForceUpdateStatus NOTIFY eachAppsForceUpdateStatusChanged)
  Q_PROPERTY(double downloadProgressEachAppsForceUpdate READ getDownloadProgressEachAppsForceUpdate NOTIFY
                 downloadProgressEachAppsForceUpdateChanged)
 public:
  // Sent as applicationsRunning's first argument: ForceUpdate from installEachAppsForceUpdate,
  // InstallAll from checkInstallAll.
  enum TriggerBy { ForceUpdate = 0, InstallAll = 1 };

  CApplicationModule(std::shared_ptr<CApplicationManager> pManager,
                     std::shared_ptr<CApplicationListModel> pListModel, QObject* pParent = nullptr);
  ~CApplicationModule() override;

  Q_INVOKABLE virtual void openApplicationByIndex(int kIndex);
  virtual void initialize();
  // Returns the manager's code as is, 0 when queued.
  Q_INVOKABLE virtual int downloadApplicationByIndex(int kIndex);
  Q_INVOKABLE virtual void uninstallApplicationByIndex(int kIndex);
  Q_INVOKABLE virtual int getApplicationSupportMonitorStatusByIndex(int kIndex, QString kModelName);
  virtual void setApplicationBasicPropertiesList(const std::vector<CApplicationBasicProperties>& list,
                                                 const bool& isNetworkConnected);
  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> pMonitorModule);
  Q_INVOKABLE virtual bool getIsApplicationSupportMonitorConnected(int kIndex);
  Q_INVOKABLE virtual void restartDownloadApplications();
  virtual void stopAllDownloads();
  Q_INVOKABLE virtual int getApplicationForceUpdateStatus(int kIndex);
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> pManager);
  Q_INVOKABLE virtual void setEachAppsForceUpdateStatus(int kStatus);
  Q_INVOKABLE virtual void checkEachAppsForceUpdate();
  // Returns 0, or -2 after applicationsRunning has been emitted.
  Q_INVOKABLE virtual int checkInstallAll(std::vector<int> app_index_list);
  Q_INVOKABLE virtual int getEachAppsForceUpdateStatus();
  // Downloads only batch members not yet installed, and none when any of them runs.
  Q_INVOKABLE virtual void installEachAppsForceUpdate();
  virtual double getDownloadProgressEachAppsForceUpdate();

  CApplicationListModel* applicationListModel() const;

 signals:
  // appNames holds the running applications' names in index order.
  void applicationsRunning(int triggerBy, QStringList appNames);
  void applicationDownloadFailed();
  void eachAppsForceUpdateStatusChanged();
  void downloadProgressEachAppsForceUpdateChanged();

 private:
  friend class CApplicationModulePrivate;
  // Owned: created in the constructor, deleted in the destructor.
  CApplicationModulePrivate* mpPrivate;
};
