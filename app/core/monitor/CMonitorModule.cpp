/*
 * Fronts the monitor manager and list model for the rest of the app. A scan is serialized by the
 * module's mutex and bracketed by monitorSyncStarted and monitorSyncEnded, with the end signal
 * sent by a guard so every exit path, a throw included, emits it. Other calls pass straight to the
 * manager, which does its own locking.
 */
#include "CMonitorModule.h"

#include "CMonitorInfoEnum.h"
#include "CMonitorManager.h"
#include "CMonitorModulePrivate.h"

namespace {

// Ends the sync on every way out of a scan, so a throwing scan cannot leave the loading mask up.
class SyncEndGuard {
 public:
  explicit SyncEndGuard(CMonitorModule* module) : mModule(module) {}
  ~SyncEndGuard() { emit mModule->monitorSyncEnded(); }
  SyncEndGuard(const SyncEndGuard&) = delete;
  SyncEndGuard& operator=(const SyncEndGuard&) = delete;

 private:
  CMonitorModule* mModule;
};

}  // namespace

CMonitorModule::CMonitorModule(std::shared_ptr<CMonitorManager> manager,
                               std::shared_ptr<CMonitorListModel> listModel, QObject* parent)
    : QObject(parent), d(new CMonitorModulePrivate{std::move(manager), std::move(listModel), {}}) {}

CMonitorModule::~CMonitorModule() { delete d; }

void CMonitorModule::initialize() { catchMonitors(); }

// A second caller waits for the running scan to finish. The guard is declared after the lock, so
// it is destroyed first and monitorSyncEnded is emitted while the lock is still held.
void CMonitorModule::catchMonitors() {
  std::lock_guard<std::mutex> lock(d->mutex);
  emit monitorSyncStarted();
  SyncEndGuard guard(this);
  d->manager->catchMonitors();
}

QSet<QString> CMonitorModule::getMonitorModelNameSet() { return d->manager->getMonitorModelNameSet(); }

void CMonitorModule::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager) {
  d->manager->setGoogleAnalyticsManager(std::move(manager));
}

void CMonitorModule::setFileStream(std::shared_ptr<std::wofstream> stream) {
  d->manager->setFileStream(std::move(stream));
}

CMonitorListModel* CMonitorModule::monitorListModel() const { return d->listModel.get(); }

QSize CMonitorModule::getMinimumScreenAvailableSize() {
  return d->manager->getMinimumScreenAvailableSize();
}

// Reads the model-name role of the first listed monitor; with an empty list the manager warns and
// an empty QVariant comes back.
QVariant CMonitorModule::getFirstValidMonitorModelName() {
  return d->manager->getFirstValidMonitorModelName(CMonitorInfoEnum::ModelNameRole);
}
