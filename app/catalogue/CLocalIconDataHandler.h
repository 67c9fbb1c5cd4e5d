#pragma once

// Cached icons (W/<name>/app.ico) and their index (W/iconPath.json).

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "catalogue/CApplicationBasicProperties.h"

class CQFileConnector;
class CQDirConnector;
class CJsonObject;
class CQStandardPathsConnector;
class CLocalIconDataHandlerPrivate;

class CLocalIconDataHandler {
 public:
  CLocalIconDataHandler(std::shared_ptr<CQFileConnector> kFile, std::shared_ptr<CQDirConnector> kDir,
                        std::shared_ptr<CJsonObject> kJson,
                        std::shared_ptr<CQStandardPathsConnector> kPaths);
  virtual ~CLocalIconDataHandler();

  virtual QHash<QString, QString> loadLocalIconPathHash();
  // Saves every non-empty icon and adds it to the index; an empty one (no icon arrived) is
  // neither saved nor indexed.
  virtual void saveIconDataHash(const QHash<QString, QByteArray>& kIcons);
  virtual void replaceIconUrlToLocalPath(std::vector<CApplicationBasicProperties>& kRecords);

 private:
  std::unique_ptr<CLocalIconDataHandlerPrivate> mpPrivate;
};
