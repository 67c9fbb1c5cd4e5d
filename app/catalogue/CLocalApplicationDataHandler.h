#pragma once

// One cached information document per application (W/<name>/applicationInfo.json) and the
// detail documents kept in the program's folder (Json/<name>/applicationDetail.json).

#include <QString>
#include <memory>

#include "catalogue/CApplicationBasicProperties.h"
#include "catalogue/CApplicationDetailProperties.h"

class CApplicationDataHandler;
class CQFileConnector;
class CQDirConnector;
class CJsonObject;
class CQStandardPathsConnector;
class CLocalApplicationDataHandlerPrivate;

class CLocalApplicationDataHandler {
 public:
  CLocalApplicationDataHandler(std::shared_ptr<CApplicationDataHandler> kDataHandler,
                               std::shared_ptr<CQFileConnector> kFile,
                               std::shared_ptr<CQDirConnector> kDir,
                               std::shared_ptr<CJsonObject> kJson,
                               std::shared_ptr<CQStandardPathsConnector> kPaths);
  virtual ~CLocalApplicationDataHandler();

  CApplicationBasicProperties loadApplicationBasicProperties(const QString& kName);
  CApplicationDetailProperties loadApplicationDetailProperties(const QString& kName);
  void saveApplicationBasicProperties(const CApplicationBasicProperties& kRecord);

  // The folder holding "Json"; the program's folder unless a test sets another.
  void setDetailFolder(const QString& kFolder);

 private:
  std::unique_ptr<CLocalApplicationDataHandlerPrivate> mpPrivate;
};
