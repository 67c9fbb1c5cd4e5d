/*
 * Implements the lazily built module table. contains and find take the mutex and, on first use,
 * build the table from CModuleRealFactory's builders in their order. clear empties the table and
 * marks it built, so it is never rebuilt.
 */
#include "CModuleFactory.h"

#include <QDebug>

#include "CModuleRealFactory.h"

CModuleFactory* CModuleFactory::instance() {
  // Allocated once and never deleted.
  static CModuleFactory* pFactory = new CModuleFactory();
  return pFactory;
}

CModuleFactory::CModuleFactory(QObject* pParent) : QObject(pParent) {}

CModuleFactory::~CModuleFactory() = default;

bool CModuleFactory::contains(const QString& kKey) {
  std::lock_guard<std::mutex> lock(mMutex);
  buildOnce();
  return mTable.contains(kKey);
}

void CModuleFactory::clear() {
  QHash<QString, std::any> released;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mBuilt = true;
    // The swap moves the modules out under the lock; they are destroyed when the local table goes
    // out of scope.
    released.swap(mTable);
  }
  // The modules go outside the lock: a destructor may ask the factory again.
}

std::any CModuleFactory::find(const QString& kKey) {
  std::lock_guard<std::mutex> lock(mMutex);
  buildOnce();
  return mTable.value(kKey);
}

void CModuleFactory::buildOnce() {
  if (mBuilt) return;
  mBuilt = true;
  for (const CModuleRealFactory::Builder& kBuilder : CModuleRealFactory::instance()->builders()) {
    // A builder without a build function leaves its key absent, so get on that key returns empty.
    if (!kBuilder.build) {
      qWarning() << "[ CModuleFactory::get ]" << "Module not built in this program:" << kBuilder.key;
      continue;
    }
    // QHash::insert replaces an existing key, so a later builder under the same key wins.
    mTable.insert(kBuilder.key, kBuilder.build());
  }
}

void CModuleFactory::warnNotFound(const QString& /*kKey*/) {
  qWarning() << "[ CModuleFactory::get ]" << "No find object";
}
