#pragma once

#include <QString>

class QDir;

// Folder creation for the managers; relative paths resolve against the connector's folder.
class CQDirConnector {
 public:
  CQDirConnector();
  virtual ~CQDirConnector();
  CQDirConnector(const CQDirConnector&) = delete;
  CQDirConnector& operator=(const CQDirConnector&) = delete;

  virtual bool mkpath(const QString& path);
  virtual void setPath(const QString& path);

 private:
  QDir* mpDir;
};
