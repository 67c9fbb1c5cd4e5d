#pragma once

#include <QObject>
#include <functional>
#include <memory>

class CApplicationInstallArgumentsFactory;
class CDownloadManager;
class CGoogleAnalyticsManager;
class CHyperExecutableRunner;
class CHyperSignatureVerifier;
class CQApplicationConnector;
class CQFileConnector;
class CQTemporaryDirConnector;
class CQTimerConnector;
class CRemoteInfo;
class CSoftwareUpdateDataFetcher;
class CSoftwareUpdateManagerPrivate;

// Orbiscope's own update: compares the running version with the update document, downloads
// the installer and its signature on request, and starts the installer silently and quits
// only when the maker's signature verifies, at the download's end and again right before the
// start. The "updated" usage event is posted once the first check has passed; the quit waits
// for its post, at most kUpdatedEventWaitMsec. Lives and is called on the GUI thread.
class CSoftwareUpdateManager : public QObject {
  Q_OBJECT
 public:
  CSoftwareUpdateManager(std::shared_ptr<CSoftwareUpdateDataFetcher> pFetcher,
                         std::shared_ptr<CHyperExecutableRunner> pRunner,
                         std::shared_ptr<CQApplicationConnector> pApplication,
                         std::shared_ptr<CDownloadManager> pDownloads,
                         std::shared_ptr<CQFileConnector> pInstallerFile,
                         std::shared_ptr<CQTemporaryDirConnector> pTempDir,
                         std::shared_ptr<CQTimerConnector> pStartTimer,
                         std::shared_ptr<CApplicationInstallArgumentsFactory> pArguments,
                         std::shared_ptr<CHyperSignatureVerifier> pVerifier, QObject* pParent = nullptr);
  ~CSoftwareUpdateManager() override;

  // The download index of the installer and of its signature, which follows it.
  static constexpr int kDownloadIndex = 0;
  // Time between the end of the download and the installer's start.
  static constexpr int kStartDelayMsec = 500;
  // How long the quit may wait for the "updated" usage event to be posted.
  static constexpr int kUpdatedEventWaitMsec = 2000;

  // Ends the program once the installer runs; QCoreApplication::quit unless replaced.
  void setQuitFunction(std::function<void()> quit);
  // Replaces kUpdatedEventWaitMsec.
  void setUpdatedEventWaitMsec(int kMilliseconds);

 public slots:
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> pRemoteInfo);
  virtual void checkUpdate();
  virtual int getStatus();
  virtual void installUpdate();
  virtual void resetStatus();
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> pAnalytics);
  virtual void stopDownload();
  virtual double getDownloadProgress();

 signals:
  void statusChanged();
  void progressChanged();

 private:
  friend class CSoftwareUpdateManagerPrivate;
  CSoftwareUpdateManagerPrivate* mpPrivate;
};
