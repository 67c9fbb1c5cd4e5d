/*
 * Relays the manager's signals to the public module. The constructor connects the status and
 * progress signals to two handlers, and each handler emits the matching notify signal on the
 * public object.
 */
#include "CSoftwareUpdateModulePrivate.h"

#include <utility>

#include "CSoftwareUpdateManager.h"
#include "CSoftwareUpdateModule.h"

// mpPublic is not owned; the public module deletes this object, so the pointer stays valid for
// every relay.
CSoftwareUpdateModulePrivate::CSoftwareUpdateModulePrivate(CSoftwareUpdateModule* pPublic,
                                                           std::shared_ptr<CSoftwareUpdateManager> pManager)
    : QObject(nullptr), mpPublic(pPublic), mpManager(std::move(pManager)) {
  connect(mpManager.get(), &CSoftwareUpdateManager::statusChanged, this,
          &CSoftwareUpdateModulePrivate::handleStatusChanged);
  connect(mpManager.get(), &CSoftwareUpdateManager::progressChanged, this,
          &CSoftwareUpdateModulePrivate::handleProgressChanged);
}

void CSoftwareUpdateModulePrivate::handleStatusChanged() { emit mpPublic->statusChanged(); }

void CSoftwareUpdateModulePrivate::handleProgressChanged() { emit mpPublic->downloadProgressChanged(); }
