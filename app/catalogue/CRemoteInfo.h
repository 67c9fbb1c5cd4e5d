#pragma once

// Builds every address of the remote catalogue. One instance is shared by the catalogue
// load, its per-application tasks and the self-update; the getters may be called from
// several threads at once.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

#include "catalogue/CRemoteEndpoints.h"

class CRemoteInfoPrivate;

class CRemoteInfo {
 public:
  // Endpoints from the environment (defaults otherwise).
  CRemoteInfo();
  explicit CRemoteInfo(const CRemoteEndpoints& kEndpoints);
  virtual ~CRemoteInfo();
  CRemoteInfo(const CRemoteInfo&) = delete;
  CRemoteInfo& operator=(const CRemoteInfo&) = delete;

  // The application-name getters answer an empty address for a name that is not a single
  // path component; other names are percent-encoded as one segment.
  virtual QString getApplicationListUrl();
  virtual QString getApplicationInfoUrl(QString kApplicationName);
  virtual QString getSupportMonitorUrl(QString kApplicationName);
  virtual QString getSoftwareUpdateInfoUrl();
  virtual QString getExploreContentUrl();
  virtual QString getApplicationDetailUrl(QString kApplicationName);
  virtual QString getApplicationDetailApiUrl();
  virtual QByteArray getApplicationDetailRequestBody(QString kDisplayName);

  void setServerMode(int64_t kMode);
  void setRootUrl(QString kUrl);

 private:
  std::unique_ptr<CRemoteInfoPrivate> mpPrivate;
};
