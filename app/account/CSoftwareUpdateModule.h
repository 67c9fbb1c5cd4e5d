#pragma once

#include <QObject>
#include <memory>

class CGoogleAnalyticsManager;
class CRemoteInfo;
class CSoftwareUpdateManager;
class CSoftwareUpdateModulePrivate;

// The self-update as QML sees it: the status (a CSoftwareUpdateEnum::Status), the download's
// progress and the three user actions. Everything goes to the manager.
class CSoftwareUpdateModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(int status READ getStatus NOTIFY statusChanged)
  Q_PROPERTY(double downloadProgress READ getDownloadProgress NOTIFY downloadProgressChanged)
 public:
  explicit CSoftwareUpdateModule(std::shared_ptr<CSoftwareUpdateManager> pManager, QObject* pParent = nullptr);
  ~CSoftwareUpdateModule() override;

  int getStatus();
  double getDownloadProgress();

 public slots:
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> pRemoteInfo);
  Q_INVOKABLE virtual void checkUpdate();
  Q_INVOKABLE virtual void installUpdate();
  Q_INVOKABLE virtual void resetStatus();
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> pAnalytics);
  virtual void stopDownload();

 signals:
  void statusChanged();
  void downloadProgressChanged();

 private:
  friend class CSoftwareUpdateModulePrivate;
  CSoftwareUpdateModulePrivate* mpPrivate;
};
