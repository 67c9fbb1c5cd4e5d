#pragma once

// The local catalogue cache: the last catalogue loaded from the server, so that the
// applications still show offline, and the downloaded icons. Not thread-safe: the controller
// runs one cache operation at a time.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "catalogue/CApplicationBasicProperties.h"
#include "catalogue/CApplicationDetailProperties.h"

class CLocalApplicationDataHandler;
class CLocalApplicationListHandler;
class CLocalIconDataHandler;
class CQDirConnector;
class CQStandardPathsConnector;
class CLocalDataManagerPrivate;

class CLocalDataManager {
 public:
  CLocalDataManager(std::shared_ptr<CLocalApplicationDataHandler> kDataHandler,
                    std::shared_ptr<CLocalApplicationListHandler> kListHandler,
                    std::shared_ptr<CLocalIconDataHandler> kIconHandler,
                    std::shared_ptr<CQDirConnector> kDir,
                    std::shared_ptr<CQStandardPathsConnector> kPaths);
  virtual ~CLocalDataManager();

  virtual void saveApplicationBasicPropertiesList(
      const std::vector<CApplicationBasicProperties>& kRecords);
  // Detail documents are never written by the program.
  virtual void saveApplicationDetailPropertiesList(
      const std::vector<CApplicationDetailProperties>& kDetails);
  virtual std::vector<CApplicationBasicProperties> loadLocalApplicationBasicPropertiesList();
  virtual std::vector<CApplicationDetailProperties> loadLocalApplicationDetailPropertiesList();
  virtual QHash<QString, QString> loadLocalIconPathHash();
  virtual void saveIconDataHash(const QHash<QString, QByteArray>& kIcons);
  virtual void replaceIconUrlToLocalPath(std::vector<CApplicationBasicProperties>& kRecords);

 private:
  std::unique_ptr<CLocalDataManagerPrivate> mpPrivate;
};
