/*
 * Builds a local catalogue cache for tests over one folder. The data, list and icon handlers and
 * the data manager all share one directory connector and a paths connector that reports that
 * folder as the writable location. Two instances built over the same folder therefore read and
 * write the same files, like two runs of the program.
 */
#include "CatalogueCacheFixture.h"

#include "CQDirConnector.h"
#include "CQFileConnector.h"
#include "catalogue/CApplicationDataHandler.h"
#include "catalogue/CApplicationListDataHandler.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CLocalApplicationListHandler.h"
#include "catalogue/CLocalIconDataHandler.h"

// mTemp owns the temporary directory, so the cache folder lives exactly as long as this fixture
// and its copies.
CatalogueCache::CatalogueCache() : mTemp(std::make_shared<testsupport::TempDir>()) {
  build(QString::fromStdString(mTemp->Path()) + "/cache");
}

// No temporary directory is owned here, so the caller's folder must outlive this instance; the
// tests pass the folder of an earlier fixture that is still in scope.
CatalogueCache::CatalogueCache(const QString& kCacheFolder) { build(kCacheFolder); }

void CatalogueCache::build(const QString& kCacheFolder) {
  folder = kCacheFolder;
  // These connectors are shared rather than built per handler, so every handler resolves paths
  // against the same folder.
  auto dir = std::make_shared<CQDirConnector>();
  auto paths = std::make_shared<FixedPathsConnector>(kCacheFolder);
  dataHandler = std::make_shared<CLocalApplicationDataHandler>(
      std::make_shared<CApplicationDataHandler>(), std::make_shared<CQFileConnector>(), dir,
      std::make_shared<CJsonObject>(), paths);
  auto listHandler = std::make_shared<CLocalApplicationListHandler>(
      std::make_shared<CApplicationListDataHandler>(), std::make_shared<CQFileConnector>(), dir,
      std::make_shared<CJsonObject>(), paths);
  auto iconHandler = std::make_shared<CLocalIconDataHandler>(
      std::make_shared<CQFileConnector>(), dir, std::make_shared<CJsonObject>(), paths);
  manager = std::make_shared<CLocalDataManager>(dataHandler, listHandler, iconHandler, dir, paths);
}
