#pragma once

// Makes one per-application fetcher with a GET fetcher and JSON object of its own, so that
// applications can be fetched on several threads at once.

#include <QString>
#include <memory>

class CRemoteApplicationDataFetcher;
class CApplicationDataHandler;
class CApplicationSupportMonitorHandler;
class CRemoteInfo;
class CRemoteApplicationDataFetcherFactoryPrivate;

class CRemoteApplicationDataFetcherFactory {
 public:
  CRemoteApplicationDataFetcherFactory(
      std::shared_ptr<CApplicationDataHandler> kDataHandler,
      std::shared_ptr<CApplicationSupportMonitorHandler> kSupportHandler);
  virtual ~CRemoteApplicationDataFetcherFactory();

  virtual std::shared_ptr<CRemoteApplicationDataFetcher> create(QString kApplicationName);
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo);

  // Time-outs given to every GET fetcher made from now on.
  void setTimeouts(int kConnectTimeoutMs, int kStallTimeoutMs);

 private:
  std::unique_ptr<CRemoteApplicationDataFetcherFactoryPrivate> mpPrivate;
};
