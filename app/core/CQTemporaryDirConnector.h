#pragma once

#include <QString>

class QTemporaryDir;

// A new uniquely named folder under the temporary folder, removed with the connector unless
// auto-remove is switched off.
class CQTemporaryDirConnector {
 public:
  CQTemporaryDirConnector();
  virtual ~CQTemporaryDirConnector();
  CQTemporaryDirConnector(const CQTemporaryDirConnector&) = delete;
  CQTemporaryDirConnector& operator=(const CQTemporaryDirConnector&) = delete;

  virtual bool isValid();
  virtual void setAutoRemove(bool autoRemove);
  virtual QString path();

 private:
  QTemporaryDir* mpDir;
};
