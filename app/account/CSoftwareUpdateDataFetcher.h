#pragma once

#include <QString>
#include <memory>

class CJsonObject;
class CRemoteDataFetcher;
class CRemoteInfo;
class CSoftwareUpdateDataFetcherPrivate;

// Reads the update document ("latestVersion", "downloadUrl", "forceUpdateVersion",
// "forceUpdateFileUrl") from the catalogue server. fetchData runs on a pool thread while the
// owner waits for it; the getters are read on the owner's thread after it has ended.
class CSoftwareUpdateDataFetcher {
 public:
  CSoftwareUpdateDataFetcher(std::shared_ptr<CRemoteDataFetcher> pFetcher, std::shared_ptr<CJsonObject> pJson);
  virtual ~CSoftwareUpdateDataFetcher();
  CSoftwareUpdateDataFetcher(const CSoftwareUpdateDataFetcher&) = delete;
  CSoftwareUpdateDataFetcher& operator=(const CSoftwareUpdateDataFetcher&) = delete;

  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> pRemoteInfo);
  // False when the document could not be fetched or is no JSON; the texts then keep what
  // the last successful fetch gave. A missing key reads as an empty text.
  virtual bool fetchData();
  virtual QString getLatestVersion();
  virtual QString getDownloadUrl();
  virtual QString getForceUpdateVersion();
  virtual QString getForceUpdateFileUrl();

 private:
  std::unique_ptr<CSoftwareUpdateDataFetcherPrivate> mpPrivate;
};
