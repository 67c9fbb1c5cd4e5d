#pragma once

#include <QObject>
#include <QVariant>
#include <memory>

class CJsonObject;
class CQStandardPathsConnector;
class CQFileConnector;
class CConfigData;
class CRemoteInfo;
class CRemoteDataModule;
class CGoogleAnalyticsManager;
class CConfigManagerPrivate;

// Keeps "config.json" in the application's local data folder: read once by initialize, which
// hands the values out, and rewritten after every setValue with the values that differ from
// their defaults. All calls come from the GUI thread.
class CConfigManager : public QObject {
  Q_OBJECT
 public:
  CConfigManager(std::shared_ptr<CJsonObject> json, std::shared_ptr<CQStandardPathsConnector> paths,
                 std::shared_ptr<CQFileConnector> file, std::shared_ptr<CConfigData> data);
  ~CConfigManager() override;

  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo);
  virtual void initialize();
  virtual QVariant getValue(int kDataType);
  virtual void setValue(int kDataType, QVariant kData);
  virtual void setRemoteDataModule(std::shared_ptr<CRemoteDataModule> module);
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);

 private:
  std::unique_ptr<CConfigManagerPrivate> d;
};
