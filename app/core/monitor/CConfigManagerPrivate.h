/*
 * State of a CConfigManager: the JSON object, paths, file connector and data come from the
 * constructor, while the remote info, data module and analytics manager are set later and may be
 * null.
 */
#pragma once

#include <QString>
#include <memory>

class CJsonObject;
class CQStandardPathsConnector;
class CQFileConnector;
class CConfigData;
class CRemoteInfo;
class CRemoteDataModule;
class CGoogleAnalyticsManager;

class CConfigManagerPrivate {
 public:
  void loadConfig();
  void saveConfig();
  QString configFolder() const;
  QString configPath() const;

  std::shared_ptr<CRemoteInfo> remoteInfo;
  std::shared_ptr<CJsonObject> json;
  std::shared_ptr<CQStandardPathsConnector> paths;
  std::shared_ptr<CQFileConnector> file;
  std::shared_ptr<CConfigData> data;
  std::shared_ptr<CRemoteDataModule> remoteDataModule;
  std::shared_ptr<CGoogleAnalyticsManager> analyticsManager;
};
