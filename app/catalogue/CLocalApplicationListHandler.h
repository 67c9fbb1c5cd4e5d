/*
 * Declares the handler behind a private implementation, so users need only forward declarations of
 * its five injected collaborators.
 */
#pragma once

// The cached list of application names: W/applicationList.json.

#include <QStringList>
#include <memory>

class CApplicationListDataHandler;
class CQFileConnector;
class CQDirConnector;
class CJsonObject;
class CQStandardPathsConnector;
class CLocalApplicationListHandlerPrivate;

class CLocalApplicationListHandler {
 public:
  CLocalApplicationListHandler(std::shared_ptr<CApplicationListDataHandler> kListHandler,
                               std::shared_ptr<CQFileConnector> kFile,
                               std::shared_ptr<CQDirConnector> kDir,
                               std::shared_ptr<CJsonObject> kJson,
                               std::shared_ptr<CQStandardPathsConnector> kPaths);
  virtual ~CLocalApplicationListHandler();

  // The whole list replaces the file; when W is missing or the write fails it only logs.
  virtual void saveApplicationNameList(QStringList kNames);
  // Empty when W is unknown or the file cannot be opened.
  virtual QStringList loadApplicationNameList();

 private:
  std::unique_ptr<CLocalApplicationListHandlerPrivate> mpPrivate;
};
