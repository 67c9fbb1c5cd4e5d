#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

#include "CApplicationBasicProperties.h"
#include "CApplicationManager.h"

// Slots are connected by function pointer or lambda; no meta-object of its own.
class CApplicationManagerPrivate : public QObject {
 public:
  // One transfer of the download manager: the installer, then its signature beside it.
  struct PendingDownload {
    QString name;
    std::shared_ptr<CQFileConnector> installerFile;
    bool isSignature = false;
  };

  explicit CApplicationManagerPrivate(CApplicationManager* pPublic);

  void handleApplicationDownloadProgress(const int& kIndex, const double& kProgress);
  void handleApplicationDownloadFinished(const int& kIndex, bool kSuccess, std::shared_ptr<CQFileConnector> pFile);
  void handleInstallFinished(const int& kApplicationIndex, const int& kResult);
  void handleApplicationStatusUpdated(int kIndex);
  void handleUpdateDownloadProgressEachAppsForceUpdate(const int& kIndex, const double& kProgress);
  bool checkAppIsRunning(std::shared_ptr<CApplicationInfo> entry, int index);

  // The download manager's index, translated to the entry that now carries the name.
  void handleDownloadProgress(int kDownloadIndex, double kProgress);
  void handleDownloadFinished(int kDownloadIndex, bool kSuccess, std::shared_ptr<CQFileConnector> pFile);
  void handleTaskFinished(const QString& kName, int kResult, bool kIsInstall);
  void startSignatureDownload(const QString& kName, std::shared_ptr<CQFileConnector> pInstallerFile);
  void queueInstaller(const QString& kName, std::shared_ptr<CQFileConnector> pInstallerFile);
  // A download that brought no installer to run: remembered for a retry and announced.
  void failDownload(const std::shared_ptr<CApplicationInfo>& kEntry);
  // The installer came but its signature did not: both files go, the download counts as failed.
  void failSignedDownload(const QString& kName, const std::shared_ptr<CQFileConnector>& kInstallerFile,
                          const std::shared_ptr<CQFileConnector>& kSignatureFile);
  int addDownload(const QString& kAddress, std::shared_ptr<CQFileConnector> pFile, PendingDownload kPending);

  bool isValidIndex(int kIndex) const;
  int indexOfName(const QString& kName) const;
  bool isBatchMember(int kIndex) const;
  // After a reload: the batch's rows move to the indexes that now carry their names; rows
  // of applications that left the catalogue are dropped.
  void remapForceUpdateBatch();
  void postEvent(int kType, const QString& kName, const QString& kVersion);
  void initializeOnOwnThread();

  std::vector<std::shared_ptr<CApplicationInfo>> mApplicationInfoList;
  CApplicationManager::ForceUpdateApplications mForceUpdateApplications;
  QHash<int, double> mForceUpdateProgress;
  QSet<int> mForceUpdateInstalledIndexes;
  QSet<int> mForceUpdateFailedIndexes;
  int mForceUpdateDownloadedCount = 0;
  int mForceUpdateInstalledCount = 0;
  CApplicationManager* mpPublic;
  std::shared_ptr<CQProcessConnector> mpProcessConnector;
  std::shared_ptr<CApplicationInfoFactory> mpApplicationInfoFactory;
  std::shared_ptr<CDownloadManager> mpDownloadManager;
  std::shared_ptr<CThreadPoolManager> mpInstallThreadPoolManager;
  std::shared_ptr<CApplicationInstallArgumentsFactory> mpInstallArgumentsFactory;
  std::vector<CApplicationBasicProperties> mApplicationBasicPropertiesList;
  std::shared_ptr<CMonitorModule> mpMonitorModule;
  // Names, not indexes: a retry after a reload must reach the same application.
  QSet<QString> mDownloadFailedNames;
  bool mIsNetworkConnected = false;
  std::shared_ptr<CHyperUninstallerFactory> mpUninstallerFactory;
  std::shared_ptr<CGoogleAnalyticsManager> mpGoogleAnalyticsManager;
  std::shared_ptr<CHyperExecutableRunner> mpExecutableRunner;
  std::shared_ptr<CHyperAppRunningDetector> mpAppRunningDetector;
  std::shared_ptr<CHyperSignatureVerifier> mpSignatureVerifier;
  int mEachAppsForceUpdateStatus = 0;
  double mDownloadProgressEachAppsForceUpdate = 0.0;
  bool mIsForceUpdateListBuilt = false;
  QHash<int, PendingDownload> mDownloads;
  int mNextDownloadIndex = 0;
};
