#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

class CQFileConnector;
class CQDirConnector;
class CJsonObject;
class CQStandardPathsConnector;

class CLocalIconDataHandlerPrivate {
 public:
  // Reads the index into the JSON object; a missing or broken index leaves what it held.
  void loadOldIconData(const QString& kIndexPath);
  void saveApplicationIconData(const QString& kCacheFolder, const QString& kName,
                               const QByteArray& kData);

  std::shared_ptr<CQFileConnector> mpFile;
  std::shared_ptr<CQDirConnector> mpDir;
  std::shared_ptr<CJsonObject> mpJson;
  std::shared_ptr<CQStandardPathsConnector> mpPaths;
  // Application name to the icon file saved in this run.
  QHash<QString, QString> mIconPaths;
};
