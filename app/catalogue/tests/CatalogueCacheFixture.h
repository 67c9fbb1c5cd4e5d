#pragma once

// A local catalogue cache over a private folder, built the way the module builder does.

#include <QString>
#include <memory>

#include "CQStandardPathsConnector.h"
#include "catalogue/CLocalApplicationDataHandler.h"
#include "catalogue/CLocalDataManager.h"
#include "testsupport/TempDir.h"

class FixedPathsConnector : public CQStandardPathsConnector {
 public:
  explicit FixedPathsConnector(QString kPath) : mPath(std::move(kPath)) {}
  QString writableLocation() override { return mPath; }

 private:
  QString mPath;
};

struct CatalogueCache {
  // The cache folder W is <temp>/cache (not created yet).
  CatalogueCache();
  // Another program run over the same folder.
  explicit CatalogueCache(const QString& kCacheFolder);

  QString folder;
  std::shared_ptr<CLocalApplicationDataHandler> dataHandler;
  std::shared_ptr<CLocalDataManager> manager;

 private:
  void build(const QString& kCacheFolder);
  std::shared_ptr<testsupport::TempDir> mTemp;
};
