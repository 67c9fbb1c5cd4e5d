#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "CQFileConnector.h"

class CApplicationInstallArgumentsFactory;
class CDownloadManager;
class CGoogleAnalyticsManager;
class CHyperExecutableRunner;
class CHyperSignatureVerifier;
class CQApplicationConnector;
class CQTemporaryDirConnector;
class CQTimerConnector;
class CSoftwareUpdateDataFetcher;
class CSoftwareUpdateManager;

class CSoftwareUpdateManagerPrivate : public QObject {
  Q_OBJECT
 public:
  // What the download of index 0 carries right now.
  enum class Stage { None, Installer, Signature };

  explicit CSoftwareUpdateManagerPrivate(CSoftwareUpdateManager* pPublic);

  void setStatus(int kStatus);
  bool isCurrentBelowForce();
  void handleFetchFinished(bool kSuccess);
  void startSignatureDownload();
  // Posts the "updated" usage event; the quit waits for its end.
  void postUpdatedEvent();
  // Quits once the installer runs and the event's post has ended or been given up.
  void quitWhenReady();
  // The installer's file name: the last segment of the address's path, percent-decoded;
  // empty when that is empty, made only of dots or holds a path separator.
  static QString installerFileName(const QString& kUrl);

 public slots:
  void handleDownloadTaskFinished(int kIndex, bool kSuccess, std::shared_ptr<CQFileConnector> pFile);
  void handleDownloadTaskProgress(int kIndex, double kProgress);
  void startInstallerAndQuit();
  void handleUpdatedEventWaitOver();

 public:
  CSoftwareUpdateManager* mpPublic;
  std::shared_ptr<CSoftwareUpdateDataFetcher> mpFetcher;
  std::shared_ptr<CHyperExecutableRunner> mpRunner;
  std::shared_ptr<CQApplicationConnector> mpApplication;
  std::shared_ptr<CDownloadManager> mpDownloads;
  std::shared_ptr<CQFileConnector> mpInstallerFile;
  std::shared_ptr<CQTemporaryDirConnector> mpTempDir;
  std::shared_ptr<CQTimerConnector> mpStartTimer;
  std::shared_ptr<CApplicationInstallArgumentsFactory> mpArguments;
  std::shared_ptr<CGoogleAnalyticsManager> mpAnalytics;
  std::shared_ptr<CHyperSignatureVerifier> mpVerifier;
  std::function<void()> mQuit;
  std::shared_ptr<CQTimerConnector> mpEventDeadline;
  int mUpdatedEventWaitMsec;
  int mStatus;
  double mDownloadProgress = 0.0;
  bool mChecking = false;
  Stage mStage = Stage::None;
  bool mSignatureQueued = false;
  QString mInstallerUrl;
  // Each post counts up, so that the end of an earlier attempt's post is not taken for this one's.
  int mUpdatedEventAttempt = 0;
  bool mUpdatedEventEnded = false;
  bool mInstallerStarted = false;
  bool mQuitRequested = false;
  QFutureWatcher<bool> mFetchWatcher;
};
