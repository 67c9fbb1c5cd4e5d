#pragma once

#include <QObject>
#include <fstream>
#include <functional>
#include <memory>

#include "catalogue/CApplicationDetailModule.h"
#include "CConfigModule.h"
#include "CMonitorModule.h"
#include "catalogue/CApplicationModule.h"
#include "catalogue/CRemoteDataModule.h"
#include "account/CSoftwareUpdateModule.h"
#include "CSystemStatusModule.h"

class CSoftwareUpdateModule;
class CSystemEventManager;
class CLocalDataManager;
class CRemoteInfo;
class CGoogleAnalyticsManager;
class CSystemEventNetworkMonitor;
class ControllerPrivate;

// Holds every module once they are built, hands them to each other, starts the program's
// work when the window is up, reloads the catalogue on request and stops the downloads at the
// end. It is also the QML singleton "Controller": QML reaches the modules through its
// constant properties.
class Controller : public QObject {
  Q_OBJECT
  Q_PROPERTY(CApplicationModule* applicationModule READ applicationModule CONSTANT)
  Q_PROPERTY(CMonitorModule* monitorModule READ monitorModule CONSTANT)
  Q_PROPERTY(CRemoteDataModule* remoteDataModule READ remoteDataModule CONSTANT)
  // Published as a plain QObject until the self-update module is part of the program: QML
  // reads its members by name either way.
  Q_PROPERTY(CSoftwareUpdateModule* softwareUpdateModule READ softwareUpdateModule CONSTANT)
  Q_PROPERTY(CConfigModule* configModule READ configModule CONSTANT)
  Q_PROPERTY(CSystemStatusModule* systemStatusModule READ systemStatusModule CONSTANT)
  Q_PROPERTY(CApplicationDetailModule* applicationDetailModule READ applicationDetailModule CONSTANT)

 public:
  // Builds the connectivity monitor that initialize starts.
  using NetworkMonitorFactory =
      std::function<CSystemEventNetworkMonitor*(std::shared_ptr<CSystemStatusModule>)>;

  // The process-wide controller, created on the first call. The QML engine takes it over
  // when its singleton is first used.
  static Controller* instance();
  // Deletes the process-wide controller when nobody took it over.
  static void releaseInstance();

  explicit Controller(QObject* pParent = nullptr);
  ~Controller() override;

  Q_INVOKABLE virtual void initialize();
  virtual void setApplicationModule(std::shared_ptr<CApplicationModule> module);
  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> module);
  virtual void setSystemEventManager(std::shared_ptr<CSystemEventManager> manager);
  virtual void setRemoteDataModule(std::shared_ptr<CRemoteDataModule> module);
  virtual void setLocalDataManager(std::shared_ptr<CLocalDataManager> manager);
  virtual void setSoftwareUpdateModule(std::shared_ptr<CSoftwareUpdateModule> module);
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo);
  virtual void setConfigModule(std::shared_ptr<CConfigModule> module);
  virtual void setSystemStatusModule(std::shared_ptr<CSystemStatusModule> module);
  virtual void setApplicationDetailModule(std::shared_ptr<CApplicationDetailModule> module);
  Q_INVOKABLE virtual void restartConnectRemote();
  virtual void connectModules();
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);

  void setScreenkeepLogStream(std::shared_ptr<std::wofstream> stream);
  void setNetworkMonitorFactory(NetworkMonitorFactory factory);

  // Sign-in environment for a configured server mode: the development and staging servers
  // sign in on the staging environment (1), every other mode on production (0).
  static int oauthServerModeFor(int serverMode);

  CApplicationModule* applicationModule() const;
  CMonitorModule* monitorModule() const;
  CRemoteDataModule* remoteDataModule() const;
  CSoftwareUpdateModule* softwareUpdateModule() const;
  CConfigModule* configModule() const;
  CSystemStatusModule* systemStatusModule() const;
  CApplicationDetailModule* applicationDetailModule() const;

 public slots:
  // Stops the downloads and cuts the remote fetches short (for the rest of the process); at
  // the quit request and at aboutToQuit, once.
  virtual void cleanupBeforeQuit();
  virtual void handleNetworkReconnected();

 signals:
  void networkReconnected();

 private:
  friend class ControllerPrivate;
  ControllerPrivate* mpPrivate;
};
