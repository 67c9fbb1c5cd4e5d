#include "CSystemEventCallbackFactory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <exception>

#include "CBlockingPoolWork.h"
#include "CCrashDumpWriter.h"
#include "CMonitorModule.h"
#include "CSystemEventCallbackFactoryPrivate.h"

namespace {
constexpr const char* kRescanJob =
    "CSystemEventCallbackFactory::getScreenChangeCallBack::<lambda_1>::()::<lambda_1>::operator ()";
}  // namespace

CSystemEventCallbackFactory::CSystemEventCallbackFactory()
    : d(std::make_shared<CSystemEventCallbackFactoryPrivate>()) {}

CSystemEventCallbackFactory::~CSystemEventCallbackFactory() = default;

void CSystemEventCallbackFactory::setMonitorModule(std::shared_ptr<CMonitorModule> module) {
  std::lock_guard<std::mutex> lock(d->mutex);
  d->monitorModule = std::move(module);
}

std::function<void()> CSystemEventCallbackFactory::getLoadingMaskOn() {
  auto priv = d;
  return [priv] {
    if (auto module = priv->module()) emit module->monitorSyncStarted();
  };
}

std::function<void()> CSystemEventCallbackFactory::getScreenChangeCallBack() {
  auto priv = d;
  return [priv] {
    std::shared_ptr<CMonitorModule> module = priv->module();
    if (!module) return;
    QFuture<void> rescan = CBlockingPoolWork::run([module] {
      CCrashDumpWriter::prepareThread();
      try {
        module->catchMonitors();
      } catch (const std::exception& kError) {
        qWarning() << "[" << kRescanJob << "]" << "catchMonitors exception:" << kError.what();
      } catch (...) {
        qWarning() << "[" << kRescanJob << "]" << "catchMonitors unknown exception";
      }
    });
    // The GUI thread keeps serving its events while it waits, without spinning.
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(rescan);
    if (!rescan.isFinished()) loop.exec();
    // The rescan may finish before the wait begins: what it posted to this thread (the new
    // list, the end of the sync) is delivered before the callbacks that follow.
    QCoreApplication::sendPostedEvents();
  };
}

std::function<void()> CSystemEventCallbackFactory::getDisplayChangeCallback() {
  auto priv = d;
  return [priv] {
    if (auto module = priv->module()) emit module->displayChanged();
  };
}
