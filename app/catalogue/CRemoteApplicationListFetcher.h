/*
 * Declares the list fetcher, which takes its GET fetcher, JSON object and list handler at
 * construction and its remote info later through setRemoteInfo.
 */
#pragma once

// Reads the catalogue's application list and keeps its names.

#include <QStringList>
#include <memory>

class CRemoteDataFetcher;
class CJsonObject;
class CApplicationListDataHandler;
class CRemoteInfo;
class CRemoteApplicationListFetcherPrivate;

class CRemoteApplicationListFetcher {
 public:
  CRemoteApplicationListFetcher(std::shared_ptr<CRemoteDataFetcher> kFetcher,
                                std::shared_ptr<CJsonObject> kJson,
                                std::shared_ptr<CApplicationListDataHandler> kListHandler);
  virtual ~CRemoteApplicationListFetcher();

  // False without remote info, or when the fetch or the parse fails.
  virtual bool fetchData();
  virtual QStringList getApplicationNameList();
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo);

 private:
  std::unique_ptr<CRemoteApplicationListFetcherPrivate> mpPrivate;
};
