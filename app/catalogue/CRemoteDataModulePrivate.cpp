/*
 * Two relay slots that re-emit the manager's signals from the owning module, so receivers connect
 * to the module alone.
 */
#include "catalogue/CRemoteDataModulePrivate.h"

#include "catalogue/CRemoteDataManager.h"
#include "catalogue/CRemoteDataModule.h"

CRemoteDataModulePrivate::CRemoteDataModulePrivate(CRemoteDataModule* kOwner,
                                                   std::shared_ptr<CRemoteDataManager> kManager)
    : QObject(nullptr), mpOwner(kOwner), mpManager(std::move(kManager)) {}

void CRemoteDataModulePrivate::handleExploreContentChanged() { emit mpOwner->exploreContentChanged(); }

void CRemoteDataModulePrivate::handleResyncDataTimeout() { emit mpOwner->resyncDataTimeout(); }
