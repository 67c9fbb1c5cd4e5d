#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "CApplicationBasicProperties.h"

class CApplicationInfo;
class CApplicationInfoFactory;
class CApplicationInstallArgumentsFactory;
class CApplicationManagerPrivate;
class CDownloadManager;
class CGoogleAnalyticsManager;
class CHyperAppRunningDetector;
class CHyperExecutableRunner;
class CHyperSignatureVerifier;
class CHyperUninstallerFactory;
class CMonitorModule;
class CQFileConnector;
class CQProcessConnector;
class CQTemporaryDirConnector;
class CThreadPoolManager;

// The live catalogue: one entry per record of the last load, addressed by position. Lives on
// the GUI thread; the entry list is only ever replaced there. Downloads, installs and the
// forced-update batch follow an application by its display name, so a reload that moves or
// drops an application never hands its installer or result to another one.
class CApplicationManager : public QObject {
  Q_OBJECT
 public:
  using ForceUpdateApplications = std::set<std::pair<int, std::shared_ptr<CApplicationInfo>>>;

  CApplicationManager(std::shared_ptr<CQProcessConnector> pProcessConnector,
                      std::shared_ptr<CApplicationInfoFactory> pApplicationInfoFactory,
                      std::shared_ptr<CDownloadManager> pDownloadManager,
                      std::shared_ptr<CThreadPoolManager> pInstallThreadPoolManager,
                      std::shared_ptr<CApplicationInstallArgumentsFactory> pInstallArgumentsFactory,
                      std::shared_ptr<CHyperUninstallerFactory> pUninstallerFactory,
                      std::shared_ptr<CHyperExecutableRunner> pExecutableRunner,
                      std::shared_ptr<CHyperAppRunningDetector> pAppRunningDetector,
                      std::shared_ptr<CHyperSignatureVerifier> pSignatureVerifier);
  ~CApplicationManager() override;

  // Called from any thread; runs on the manager's thread, the caller waits.
  virtual void initialize();
  virtual void openApplicationByIndex(int kIndex);
  virtual void updateAllApplicationStatus();
  virtual int getApplicationCount();
  virtual QVariant getApplicationListModelRoleValueByIndex(int kIndex, int kRole);
  // 0, or -2 when one of the applications runs; their names are appended in index order.
  virtual int checkApplicationsRunning(const std::vector<int>& indexes, QStringList& appNames);
  // 0 queued; -1 invalid index; -2 no network, no temporary folder or the application runs;
  // -4 no usable file name in the address; -5 the target file cannot be opened.
  virtual int downloadApplicationByIndex(int kIndex, std::shared_ptr<CQTemporaryDirConnector> temporaryDir,
                                         std::shared_ptr<CQFileConnector> file);
  virtual void uninstallApplicationByIndex(int kIndex);
  virtual int getApplicationSupportMonitorByIndex(const int& kIndex, const QString& kModelName);
  // Called from any thread; runs on the manager's thread, the caller waits.
  virtual void setApplicationBasicPropertiesList(const std::vector<CApplicationBasicProperties>& list,
                                                 const bool& isNetworkConnected);
  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> pMonitorModule);
  virtual QStringList getApplicationNamesByIndexes(std::vector<int> indexes);
  virtual bool getIsApplicationSupportMonitorConnected(int kIndex);
  virtual void restartDownloadApplications();
  virtual void stopAllDownloads();
  virtual int getApplicationForceUpdateStatus(const int& kIndex);
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> pManager);
  virtual void setEachAppsForceUpdateStatus(int kStatus);
  virtual void checkEachAppsForceUpdate();
  virtual int getEachAppsForceUpdateStatus();
  virtual ForceUpdateApplications getForceUpdateApplications();
  virtual QSet<int> getForceUpdateInstalledIndexes();
  virtual void clearForceUpdateApplications();
  virtual double getDownloadProgressEachAppsForceUpdate();
  virtual void setForceUpdateDownloadedCount(int kCount);
  virtual void setForceUpdateInstalledCount(int kCount);
  virtual void clearForceUpdateFailedIndexes();

  // The entry at kIndex, or nothing.
  std::shared_ptr<CApplicationInfo> getApplicationInfo(int kIndex);

 signals:
  void applicationInfoChanged(int kIndex);
  void applicationDownloadFailed();
  void applicationListUpdated();
  void eachAppsForceUpdateStatusChanged();
  void downloadProgressEachAppsForceUpdateChanged();

 private:
  friend class CApplicationManagerPrivate;
  CApplicationManagerPrivate* mpPrivate;
};
