#pragma once

#include <QFuture>
#include <functional>
#include <memory>
#include <mutex>

#include "Controller.h"

// The controller's modules and its work.
class ControllerPrivate {
 public:
  explicit ControllerPrivate(Controller* pController);
  ~ControllerPrivate();
  ControllerPrivate(const ControllerPrivate&) = delete;
  ControllerPrivate& operator=(const ControllerPrivate&) = delete;

  void connectModules();
  void initialize();
  void restartConnectRemote();
  void cleanupBeforeQuit();
  // One catalogue load; blocking; runs on a pool thread.
  void loadApplicationList();

  std::shared_ptr<CApplicationModule> mpApplicationModule;
  std::shared_ptr<CMonitorModule> mpMonitorModule;
  std::shared_ptr<CSystemEventManager> mpSystemEventManager;
  std::shared_ptr<CRemoteDataModule> mpRemoteDataModule;
  std::shared_ptr<CLocalDataManager> mpLocalDataManager;
  std::shared_ptr<CSoftwareUpdateModule> mpSoftwareUpdateModule;
  std::shared_ptr<CRemoteInfo> mpRemoteInfo;
  std::shared_ptr<CConfigModule> mpConfigModule;
  std::shared_ptr<CSystemStatusModule> mpSystemStatusModule;
  std::shared_ptr<CGoogleAnalyticsManager> mpGoogleAnalyticsManager;
  std::shared_ptr<CApplicationDetailModule> mpApplicationDetailModule;
  CSystemEventNetworkMonitor* mpNetworkMonitor = nullptr;
  std::mutex mMutex;

  Controller::NetworkMonitorFactory mNetworkMonitorFactory;
  bool mInitialized = false;
  bool mCleanedUp = false;

 private:
  void checkUpdate();
  // Runs the job on Qt's global pool, catching what escapes it and logging it under kWhat.
  QFuture<void> startJob(const char* pWhere, const char* pWhat, std::function<void()> job);
  // Keeps the GUI thread's events flowing until every job has finished.
  static void waitProcessingEvents(const std::vector<QFuture<void>>& kJobs);
  // Runs on the GUI thread and returns when it has run there.
  void runOnGuiThread(const std::function<void()>& kWork);

  Controller* q;
};
