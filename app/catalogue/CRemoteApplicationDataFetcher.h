#pragma once

// Fetches everything about one catalogue application: information document, icon (unless
// cached), supported monitors (unless it supports all) and the detail record.

#include <QByteArray>
#include <QString>
#include <memory>

#include "catalogue/CApplicationBasicProperties.h"
#include "catalogue/CApplicationDetailProperties.h"

class CRemoteDataFetcher;
class CJsonObject;
class CRemoteInfo;
class CApplicationDataHandler;
class CApplicationSupportMonitorHandler;
class CRemoteApplicationDataFetcherPrivate;

class CRemoteApplicationDataFetcher {
 public:
  CRemoteApplicationDataFetcher(QString kApplicationName,
                                std::shared_ptr<CRemoteDataFetcher> kFetcher,
                                std::shared_ptr<CJsonObject> kJson,
                                std::shared_ptr<CRemoteInfo> kRemoteInfo,
                                std::shared_ptr<CApplicationDataHandler> kDataHandler,
                                std::shared_ptr<CApplicationSupportMonitorHandler> kSupportHandler);
  virtual ~CRemoteApplicationDataFetcher();

  // False at the first failing step; the records keep only what fully succeeded.
  virtual bool fetchData();
  virtual CApplicationBasicProperties getApplicationBasicProperties();
  virtual CApplicationDetailProperties getApplicationDetailProperties();
  virtual QByteArray getIconData();
  virtual QString getApplicationName();
  virtual bool isLocalIconPathEmpty();
  virtual void setLocalIconPath(QString kPath);

 private:
  std::unique_ptr<CRemoteApplicationDataFetcherPrivate> mpPrivate;
};
